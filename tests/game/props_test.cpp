// Props through their whole life in a small room (tests/data/props): held, falling,
// settled on the floor, a surface, a holder or a hand, thrown into the bin; what the
// store keeps, and what a restart of the scene puts back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/pick_order.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/frontend/sound_manager.h"
#include "game/game_components.h"
#include "game/helpers/audio_manager.h"
#include "game/saved/player_prefs_utils.h"
#include "game/props/garbage_behaviour.h"
#include "game/helpers/fall_guard.h"
#include "game/props/movable_object_behaviour.h"
#include "game/props/sonar_object_behaviour_on_objects.h"
#include "tests/game/props_fixture.h"
#include "game/world/unmovable_object_behaviour.h"

using namespace engine;
using game::GarbageBehaviour;
using game::MovableModel;
using game::MovableObjectBehaviour;
using game::ParentType;
using game::PlayerPrefsUtils;

namespace {

using props_test::PropsWorld;

TEST(Props, PickUpGrowsDrawsInFrontAndIsTaggedMoving) {
  PropsWorld w;
  SceneObject* apple = w.Find("Apple");
  auto* m = w.Prop("Apple");
  w.Hold("Apple", w.At(0, 6));
  EXPECT_EQ(apple->tag, "TAG_OBJECT_MOVING");
  EXPECT_EQ(apple->parent(), nullptr);
  EXPECT_EQ(apple->GetComponent<SpriteRenderer>()->sortingOrder, 9990);
  EXPECT_EQ(m->mRigidbody->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_TRUE(m->isHeld);
  w.Seconds(0.3f);
  EXPECT_NEAR(apple->localScale().x, 1.2f, 1e-5);
  EXPECT_EQ(w.Saved("Apple")->CurrentParentType, ParentType::LAYER);  // nothing saved while held
}

TEST(Props, ReleasedOverNothingFallsAndSettlesOnTheFloorWhereItLands) {
  PropsWorld w;
  SceneObject* apple = w.Find("Apple");
  auto* m = w.Prop("Apple");
  const Vector3 before = w.Saved("Apple")->CurrentPosition;
  w.Hold("Apple", w.At(1.5f, 7));
  m->OnReleased();
  EXPECT_EQ(apple->tag, "TAG_OBJECT_MOVABLE");
  EXPECT_EQ(m->mRigidbody->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_FLOAT_EQ(m->mRigidbody->gravityScale, 3.5f);
  EXPECT_TRUE(m->mRigidbody->freezeRotation);
  EXPECT_TRUE(w.Saved("Apple")->CurrentPosition == before);  // nothing saved while falling
  w.Seconds(1.5f);
  ASSERT_TRUE(m->isSettled);
  EXPECT_EQ(apple->parent(), w.Find("Layer1"));
  EXPECT_EQ(m->mRigidbody->bodyType(), RigidbodyType2D::Static);
  EXPECT_EQ(apple->GetComponent<SpriteRenderer>()->sortingOrder, 20);
  EXPECT_NEAR(apple->localScale().x, 1.0f, 1e-5);
  EXPECT_NEAR(apple->localPosition().x, 1.5f, 1e-4);
  EXPECT_EQ(w.Plays("landing"), 1);  // the shared sound, since it has its own clip set
  const auto saved = w.Saved("Apple");
  EXPECT_EQ(saved->CurrentParentType, ParentType::LAYER);
  EXPECT_TRUE(saved->CurrentPosition == apple->localPosition());

  const Vector3 landed = apple->position();
  w.Restart();
  EXPECT_EQ(w.Find("Apple")->parent(), w.Find("Layer1"));
  EXPECT_LT((w.Find("Apple")->position() - landed).SqrMagnitude(), 1e-6);
}

// The net under the school: first a unit above the last rest, then the room at that x,
// then the first room; nothing before the object has rested or while it is above it all.
TEST(FallGuard, PutsWhatFellBelowEverythingBackWhereItLastRested) {
  game::FallGuard g;
  EXPECT_FALSE(g.Catch({3, -100, 0}));  // never rested: nowhere to go
  g.Rested({3, -2, 0});
  EXPECT_FALSE(g.Catch({3, -29.9f, 0}));
  const Vector3 expected[] = {{3, -1, 0}, {3, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (const Vector3& e : expected) {
    std::optional<Vector3> at = g.Catch({5, -31, 0});
    ASSERT_TRUE(at);
    EXPECT_TRUE(*at == e) << at->x << ", " << at->y;
  }
  g.Rested({7, 1, 0});  // resting again starts over
  EXPECT_TRUE(*g.Catch({0, -40, 0}) == (Vector3{7, 2, 0}));
}

// Let go past the end of the floor, a prop falls out of the world; far below it is put
// back above where it rested, and lands there.
TEST(Props, APropThatFellOutOfTheWorldComesBackToWhereItRested) {
  PropsWorld w;
  SceneObject* apple = w.Find("Apple");
  const Vector3 rest = apple->position();
  auto* m = w.Prop("Apple");
  w.Hold("Apple", w.At(60, 3));  // the floor ends at 20
  m->OnReleased();
  w.Seconds(4);
  ASSERT_TRUE(m->isSettled);
  EXPECT_EQ(apple->parent(), w.Find("Layer1"));
  EXPECT_NEAR(apple->position().x, rest.x, 1e-3);
  EXPECT_NEAR(apple->position().y, rest.y, 0.1);
  EXPECT_EQ(w.Saved("Apple")->CurrentParentType, ParentType::LAYER);
}

TEST(Props, FloorGuardPutsAPropReleasedUnderTheFloorBackAboveIt) {
  struct Case {
    float centreY, expectedY;
  } cases[] = {{-9.0f, -8.2f}, {-8.36f, -8.2f}, {-8.3f, -8.3f}, {2.0f, 2.0f}};
  PropsWorld w;
  SceneObject* apple = w.Find("Apple");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centreY);
    w.Hold("Apple", {3, c.centreY, 0});
    w.Prop("Apple")->OnReleased();
    EXPECT_NEAR(apple->position().y, c.expectedY, 1e-4);
    EXPECT_NEAR(apple->position().x, 3, 1e-4);
  }
}

TEST(Props, ReleasedThroughFixturesIsCaughtOnlyBySurfacesAndHolders) {
  struct Case {
    const char* what;
    float fromX, fromY;  // in the floor layer
    const char* parent;
    float localX;  // where it ends, in its parent
  } cases[] = {
      {"past a shelf, onto the floor", -1, 5, "Layer1", -1},
      {"onto the table where it touches it", 5.5f, 3, "Table", 0.5f},
      {"into the object holder, at its origin", -4.8f, 3, "ObjectHolder", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropsWorld w;
    auto* m = w.Prop("Apple");
    w.Hold("Apple", w.At(c.fromX, c.fromY));
    m->OnReleased();
    w.Seconds(2);
    SceneObject* apple = w.Find("Apple");
    ASSERT_TRUE(m->isSettled);
    EXPECT_EQ(apple->parent(), w.Find(c.parent));
    EXPECT_NEAR(apple->localPosition().x, c.localX, 1e-3);
    const Vector3 at = apple->position();
    w.Restart();
    EXPECT_EQ(w.Find("Apple")->parent(), w.Find(c.parent));
    EXPECT_LT((w.Find("Apple")->position() - at).SqrMagnitude(), 1e-6);
  }
}

TEST(Props, AHolderSavesAtTheEndOfTheSlideAndAFingerThatTakesThePropBackStopsIt) {
  PropsWorld w;
  SceneObject* apple = w.Find("Apple");
  auto* m = w.Prop("Apple");
  w.Hold("Apple", w.At(-4.7f, 2.3f));
  m->OnSettled(w.Find("ObjectHolder"), ParentType::UNMOVABLE_OBJECT);  // lift-off over the holder
  w.Seconds(0.1f);
  EXPECT_EQ(w.Saved("Apple")->CurrentParentType, ParentType::LAYER);  // not before the slide ends
  w.Seconds(0.5f);
  EXPECT_EQ(w.Saved("Apple")->CurrentParentType, ParentType::UNMOVABLE_OBJECT);
  EXPECT_TRUE(apple->localPosition() == Vector3::zero());

  // Taken again in the middle of a new slide: it stays in the finger and nothing is saved.
  w.Hold("Apple", w.At(0, 7));
  m->OnReleased();
  w.Seconds(1.5f);  // back on the floor
  ASSERT_EQ(apple->parent(), w.Find("Layer1"));
  w.Hold("Apple", w.At(-4.7f, 2.3f));
  m->OnSettled(w.Find("ObjectHolder"), ParentType::UNMOVABLE_OBJECT);
  w.Seconds(0.1f);
  w.Hold("Apple", w.At(2, 7));
  w.Seconds(0.5f);
  EXPECT_EQ(apple->parent(), nullptr);
  EXPECT_LT((apple->position() - w.At(2, 7)).SqrMagnitude(), 1e-8);
  EXPECT_EQ(w.Saved("Apple")->CurrentParentType, ParentType::LAYER);
}

TEST(Props, AHandKeepsThePropAtItsSlotAndTheCharacterIsSavedAsItsParent) {
  PropsWorld w;
  SceneObject* apple = w.Find("Apple");
  auto* m = w.Prop("Apple");
  SceneObject* handObject = w.Find("NAME_HAND_LEFT");
  w.Hold("Apple", handObject->position());
  EXPECT_TRUE(m->isCollidedWithHand);  // its collider met the hand
  EXPECT_EQ(m->handPositionObject, handObject);
  m->OnSettled(handObject, ParentType::CHARACTER);
  EXPECT_EQ(apple->parent(), handObject);
  EXPECT_TRUE(m->isSettledToHand);
  EXPECT_EQ(m->mRigidbody->bodyType(), RigidbodyType2D::Kinematic);
  const auto saved = w.Saved("Apple");
  EXPECT_EQ(saved->CurrentParentType, ParentType::CHARACTER);
  EXPECT_EQ(saved->CurrentParentId, w.Find("Kid")->GetComponent<game::CharacterBehaviour>()->GenerateCharacterObjectId());
  EXPECT_EQ(saved->HandType, game::HandType::LEFTHAND);
  EXPECT_TRUE(saved->CurrentPosition == w.hand->handSlotPosition);
  // Saved while it still shrinks from its carried size: the record has the resting size.
  EXPECT_GT(apple->localScale().x, 1.01f);
  EXPECT_NEAR(saved->CurrentScale.x, 1.0f, 1e-6f);
  w.Seconds(0.5f);  // the punch is over
  EXPECT_LT((apple->localPosition() - w.hand->handSlotPosition).SqrMagnitude(), 1e-8);
  EXPECT_FALSE(m->isReleased);  // the sensor never settles a prop in a hand
}

TEST(Props, HandContactRules) {
  struct Case {
    const char* prop;
    const char* hand;
    const char* holder;
    bool takes;
  } cases[] = {
      {"Apple", "NAME_HAND_LEFT", "Chair", true},
      {"Apple", "NAME_HAND_RIGHT", "BasketballPlayable1", true},
      {"Basketball", "NAME_HAND_LEFT", "BasketballPlayable1", false},  // a player's left hand
      {"Basketball", "NAME_HAND_RIGHT", "BasketballPlayable1", true},
      {"Basketball", "NAME_HAND_LEFT", "Chair", true},
      {"MarakasDouble", "NAME_HAND_LEFT", "Chair", false},  // instruments are never taken this way
      {"Apple", "Paw", "Chair", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " / " + c.hand + " / " + c.holder);
    PropsWorld w;
    SceneObject* kid = w.Find("Kid");
    kid->SetParent(w.runtime()->activeScene()->CreateObject(c.holder, w.Find("Layer1")));
    w.Find("NAME_HAND_LEFT")->name = c.hand;
    w.Find("Apple")->name = c.prop;
    auto* m = w.Find(c.prop)->GetComponent<MovableObjectBehaviour>();
    m->OnHeld();
    w.Find(c.prop)->SetPosition(kid->GetChild(0)->position());
    w.Frame(2);
    EXPECT_EQ(m->isCollidedWithHand, c.takes);
    w.Find(c.prop)->SetPosition(w.At(0, 9));
    w.Frame(2);
    EXPECT_FALSE(m->isCollidedWithHand);
  }
}

TEST(Props, APencilSlidesIntoTheNearestFreeSlotAndFallsPastAFullBox) {
  {
    PropsWorld w;
    auto* pencil = w.Prop("Pencil");
    w.Hold("Pencil", w.At(-2.9f, 6.2f));  // nearer Slot2
    pencil->OnSettled(w.Find("PencilBox"), ParentType::UNMOVABLE_OBJECT);
    EXPECT_EQ(w.Saved("Pencil")->CurrentParentType, ParentType::LAYER);  // saved at the end of the slide
    w.Seconds(0.8f);
    EXPECT_EQ(w.Find("Pencil")->parent(), w.Find("Slot2"));
    EXPECT_TRUE(w.Find("Pencil")->localPosition() == Vector3::zero());
    const auto saved = w.Saved("Pencil");
    EXPECT_EQ(saved->CurrentParentType, ParentType::UNMOVABLE_OBJECT);
    EXPECT_EQ(saved->CurrentParentId, w.Find("Slot2")->GetComponent<game::UnmovableObjectBehaviour>()->GenerateUnmovableObjectId());
    w.Restart();
    EXPECT_EQ(w.Find("Pencil")->parent(), w.Find("Slot2"));
  }
  {
    PropsWorld w;
    Scene* scene = w.runtime()->activeScene();
    scene->CreateObject("Taken1", w.Find("Slot1"));
    scene->CreateObject("Taken2", w.Find("Slot2"));
    auto* pencil = w.Prop("Pencil");
    w.Hold("Pencil", w.At(-3.7f, 7.5f));
    pencil->OnReleased();  // falls through the full box
    w.Seconds(2);
    EXPECT_EQ(w.Find("Pencil")->parent(), w.Find("Layer1"));
    EXPECT_NEAR(w.Find("Pencil")->localPosition().x, -3.7f, 1e-3);
    EXPECT_EQ(w.Saved("Pencil")->CurrentParentType, ParentType::LAYER);
  }
}

// --- the garbage bin ---

// Over the bin: inside both its triggers, in the floor layer's space.
Vector3 OverBin(const PropsWorld& w) { return w.At(9, 1.8f); }

TEST(GarbageBin, LidOpensOnlyForAPropThatStaysOverItAndNotForAPersistentOne) {
  struct Case {
    const char* prop;
    float secondsOver;
    bool opens;
  } cases[] = {
      {"Apple", 0.1f, false},  // passing over within 0.25 s
      {"Apple", 0.2f, false},
      {"Apple", 0.5f, true},
      {"Clock", 1.0f, false},  // persistent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prop) + " for " + std::to_string(c.secondsOver) + " s");
    PropsWorld w;
    GarbageBehaviour* bin = GarbageBehaviour::Instance;
    ASSERT_NE(bin, nullptr);
    w.Hold(c.prop, OverBin(w));
    w.Seconds(c.secondsOver);
    w.Find(c.prop)->SetPosition(w.At(0, 9));  // carried away again
    w.Seconds(0.05f);
    const bool openedWhileOver = bin->isGarbageCoverOpened;
    w.Seconds(1);
    EXPECT_EQ(openedWhileOver || w.Plays("lid-open") > 0, c.opens);
    EXPECT_EQ(w.Plays("lid-open"), c.opens ? 1 : 0);
    EXPECT_FALSE(bin->isGarbageCoverOpened);  // carried out of the main trigger: shut, forced
    EXPECT_EQ(w.Plays("lid-close"), c.opens ? 1 : 0);
  }
}

TEST(GarbageBin, APropLetGoOverTheOpenBinIsGoneForGood) {
  PropsWorld w;
  GarbageBehaviour* bin = GarbageBehaviour::Instance;
  w.Hold("Apple", OverBin(w));
  w.Seconds(0.5f);
  ASSERT_TRUE(bin->isGarbageCoverOpened);
  w.Prop("Apple")->OnReleased();
  w.Seconds(0.3f);  // it falls out of the main trigger and shrinks behind the front wall
  EXPECT_EQ(w.Find("GarbageFrontLayer")->GetComponent<SpriteRenderer>()->sortingOrder, 10000);
  w.Seconds(0.5f);
  EXPECT_FALSE(w.Find("Apple")->activeSelf());
  EXPECT_TRUE(w.Saved("Apple")->IsDeleted);
  w.Seconds(1);
  EXPECT_FALSE(bin->isGarbageCoverOpened);
  EXPECT_EQ(w.Find("GarbageFrontLayer")->GetComponent<SpriteRenderer>()->sortingOrder, -1);

  w.Restart();
  EXPECT_FALSE(w.Find("Apple")->activeInHierarchy());
  EXPECT_TRUE(w.Saved("Apple")->IsDeleted);
}

// Two props over the open bin: carrying one away, or throwing one in, leaves the lid open
// for the other; it shuts once the last one has gone.
TEST(GarbageBin, TheLidStaysOpenWhileAnotherPropIsOverIt) {
  for (bool throwFirst : {false, true}) {
    SCOPED_TRACE(throwFirst ? "the first thrown in" : "the first carried away");
    PropsWorld w;
    GarbageBehaviour* bin = GarbageBehaviour::Instance;
    w.Hold("Apple", OverBin(w));
    w.Hold("Pencil", OverBin(w) + Vector3{0.2f, 0, 0});
    w.Seconds(0.5f);
    ASSERT_TRUE(bin->isGarbageCoverOpened);
    if (throwFirst)
      w.Prop("Apple")->OnReleased();
    else
      w.Find("Apple")->SetPosition(w.At(0, 9));
    w.Seconds(1);
    EXPECT_TRUE(bin->isGarbageCoverOpened);
    EXPECT_EQ(w.Plays("lid-close"), 0);
    EXPECT_EQ(w.Find("Apple")->activeSelf(), !throwFirst);
    EXPECT_EQ(w.Find("GarbageFrontLayer")->GetComponent<SpriteRenderer>()->sortingOrder, -1);  // the pencil in front
    w.Prop("Pencil")->OnReleased();
    w.Seconds(1.5f);
    EXPECT_FALSE(w.Find("Pencil")->activeSelf());
    EXPECT_TRUE(w.Saved("Pencil")->IsDeleted);
    EXPECT_FALSE(bin->isGarbageCoverOpened);
    EXPECT_EQ(w.Plays("lid-close"), 1);
  }
}

TEST(GarbageBin, APropLetGoOverTheShutBinFallsOnAndPersistentPropsAreNeverTaken) {
  for (const char* name : {"Apple", "Clock"}) {
    SCOPED_TRACE(name);
    PropsWorld w;
    w.Hold(name, OverBin(w));
    // The apple is let go at once: it is out of the bin before the lid is open.
    if (std::string(name) != "Apple") w.Seconds(1);
    w.Prop(name)->OnReleased();
    w.Seconds(1.5f);
    EXPECT_TRUE(w.Find(name)->activeSelf());
    EXPECT_EQ(w.Find(name)->parent(), w.Find("Layer1"));
    EXPECT_FALSE(w.Saved(name)->IsDeleted);
    EXPECT_NEAR(w.Find(name)->localScale().x, 1, 1e-5);
  }
}

TEST(GarbageBin, PropsHangingUnderAThrownAwayPropGoWithItButAPersistentOneFallsOut) {
  PropsWorld w;
  w.Hold("Box", OverBin(w));  // Marble and the persistent Key ride on it
  w.Seconds(0.5f);
  ASSERT_TRUE(GarbageBehaviour::Instance->isGarbageCoverOpened);
  w.Prop("Box")->OnReleased();
  w.Seconds(2);
  EXPECT_FALSE(w.Find("Box")->activeSelf());
  EXPECT_FALSE(w.Find("Marble")->activeInHierarchy());
  EXPECT_TRUE(w.Find("Key")->activeInHierarchy());
  EXPECT_EQ(w.Find("Key")->parent(), w.Find("Layer1"));  // fell out onto the floor
  EXPECT_TRUE(w.Saved("Box")->IsDeleted);
  EXPECT_TRUE(w.Saved("Marble")->IsDeleted);
  EXPECT_FALSE(w.Saved("Key")->IsDeleted);
  EXPECT_EQ(w.Saved("Key")->CurrentParentType, ParentType::LAYER);
  const Vector3 keyAt = w.Find("Key")->position();

  w.Restart();  // what the child saw is what comes back
  EXPECT_FALSE(w.Find("Box")->activeInHierarchy());
  EXPECT_FALSE(w.Find("Marble")->activeInHierarchy());
  EXPECT_TRUE(w.Find("Key")->activeInHierarchy());
  EXPECT_EQ(w.Find("Key")->parent(), w.Find("Layer1"));
  EXPECT_LT((w.Find("Key")->position() - keyAt).SqrMagnitude(), 1e-6);
}

// --- the placement sensor's memory of the fixture under a held prop ---

TEST(PlacementSensor, RemembersTheFixtureUnderAHeldProp) {
  enum Kind { Enter, Stay, Exit };
  struct Step {
    Kind kind;
    const char* fixture;
    const char* remembered;  // "" for none
  };
  struct Case {
    const char* what;
    bool held;
    std::vector<Step> steps;
  } cases[] = {
      {"the first fixture entered wins", true, {{Enter, "Table", "Table"}, {Enter, "Shelf", "Table"}}},
      {"a continuing contact takes over", true, {{Enter, "Table", "Table"}, {Enter, "Shelf", "Table"}, {Stay, "Shelf", "Shelf"}}},
      {"leaving either clears it", true, {{Enter, "Table", "Table"}, {Enter, "Shelf", "Table"}, {Exit, "Shelf", ""}}},
      {"a resting prop remembers nothing", false, {{Enter, "Table", ""}, {Stay, "Table", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropsWorld w;
    if (c.held) w.Hold("Apple", w.At(0, 9));  // far from every fixture: only the calls below count
    auto* sensor = w.Find("Apple")->GetChild(0)->GetComponent<game::SonarObjectBehaviourOnObjects>();
    ASSERT_NE(sensor, nullptr);
    for (const Step& s : c.steps) {
      Collider2D& other = *w.Find(s.fixture)->GetComponent<Collider2D>();
      if (s.kind == Enter) sensor->OnTriggerEnter2D(other);
      if (s.kind == Stay) sensor->OnTriggerStay2D(other);
      if (s.kind == Exit) sensor->OnTriggerExit2D(other);
      EXPECT_EQ(sensor->GetCollidedObject(), *s.remembered ? w.Find(s.remembered) : nullptr);
    }
  }
}

// A free hand takes a carried prop while its sensor still lies over a table; the table's
// exit then comes while it is in the hand. Taken from the hand later and let go over
// nothing, it must not settle under that table.
TEST(PlacementSensor, APropPutInAHandForgetsTheFixtureItWasCarriedOver) {
  PropsWorld w;
  w.Hold("Apple", w.At(0, 9));  // far from every fixture: only the calls below count
  auto* m = w.Prop("Apple");
  auto* sensor = w.Find("Apple")->GetChild(0)->GetComponent<game::SonarObjectBehaviourOnObjects>();
  ASSERT_NE(sensor, nullptr);
  Collider2D& table = *w.Find("Table")->GetComponent<Collider2D>();
  sensor->OnTriggerEnter2D(table);
  ASSERT_EQ(sensor->GetCollidedObject(), w.Find("Table"));
  m->OnSettled(w.Find("NAME_HAND_LEFT"), ParentType::CHARACTER);
  sensor->OnTriggerExit2D(table);
  EXPECT_EQ(sensor->GetCollidedObject(), nullptr);
  w.Hold("Apple", w.At(0, 9));
  EXPECT_EQ(sensor->GetCollidedObject(), nullptr) << "carried again, over nothing";
}

// --- limited positions ---

TEST(LimitedPositions, AnEntryGivesItsNearerPositionAndTiesGoToTheSecond) {
  struct Case {
    Vector3 second, from, expected;
  } cases[] = {
      {{0, 0, 0}, {5, 5, 0}, {1, 0, 0}},  // one position only
      {{1, 1, 0}, {1, 0.4f, 0}, {1, 0, 0}},
      {{1, 1, 0}, {1, 0.5f, 0}, {1, 1, 0}},  // equally near
      {{1, 1, 0}, {1, 0.6f, 0}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    game::LimitedMovementStruct e;
    e.Position = {1, 0, 0};
    e.SecondPosition = c.second;
    EXPECT_EQ(e.HasSecondPosition(), c.second.SqrMagnitude() > 0);
    EXPECT_TRUE(e.GetPosition(c.from) == c.expected) << c.from.x << "," << c.from.y;
  }
}

TEST(LimitedPositions, ABeadSnapsToAFreePositionNearerThanOneAndElseGoesHome) {
  const Vector3 home{-0.5f, 0, 0}, placed{1.5f, 0, 0};
  struct Case {
    const char* what;
    Vector3 droppedAt;
    Vector3 second;      // of BeadA's entry; zero: none
    Vector3 otherBead;   // where BeadB rests
    bool entryTaken;     // BeadA's one position is marked taken while it is in the finger
    Vector3 endsAt;
    int sortingOrder;
  } cases[] = {
      {"0.99 from a free position: snaps", {2.49f, 0, 0}, {}, {-0.5f, -0.5f, 0}, false, placed, 3},
      {"1.0 from it: home", {2.5f, 0, 0}, {}, {-0.5f, -0.5f, 0}, false, home, 1},
      {"its one position taken: home", {1.6f, 0, 0}, {}, {-0.5f, -0.5f, 0}, true, home, 1},
      {"the nearer of two positions", {1.5f, 0.8f, 0}, {1.5f, 1, 0}, {-0.5f, -0.5f, 0}, false, {1.5f, 1, 0}, 3},
      {"another bead within 1.0 of it: home", {1.5f, 0.2f, 0}, {1.5f, 1, 0}, {1.5f, -0.5f, 0}, false, home, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropsWorld w;
    SceneObject* abacus = w.Find("Abacus");
    auto* fixture = abacus->GetComponent<game::UnmovableObjectBehaviour>();
    fixture->limitedMovementObjectsAvaliablePositionArray = {
        {w.Find("BeadA"), placed, c.second, false, false, nullptr},
        {w.Find("BeadB"), {3, 0, 0}, {}, false, false, nullptr}};
    w.Find("BeadB")->SetLocalPosition(c.otherBead);
    auto* bead = w.Prop("BeadA");
    bead->OnHeld();
    EXPECT_NEAR(w.Find("BeadA")->localScale().x, 1.2f, 1e-5);  // at once, no grow tween
    fixture->limitedMovementObjectsAvaliablePositionArray[0].isSettled = c.entryTaken;
    w.Find("BeadA")->SetPosition(abacus->TransformPoint(c.droppedAt));
    w.Frame();
    bead->CheckCurrentPositionToMoveLimitedPosition();
    EXPECT_EQ(w.Find("BeadA")->tag, "TAG_OBJECT_MOVABLE");  // at once: a finger may take it while it glides
    w.Seconds(0.6f);
    EXPECT_EQ(w.Find("BeadA")->parent(), abacus);
    EXPECT_TRUE(w.Find("BeadA")->localPosition() == c.endsAt);
    EXPECT_EQ(w.Find("BeadA")->GetComponent<SpriteRenderer>()->sortingOrder, c.sortingOrder);
    EXPECT_TRUE(w.Saved("BeadA")->CurrentPosition == c.endsAt);
    EXPECT_EQ(fixture->limitedMovementObjectsAvaliablePositionArray[0].isSettled,
              c.entryTaken || c.sortingOrder == 3);
  }
}

TEST(LimitedPositions, AFingerThatTakesABeadDuringItsGlideKeepsIt) {
  PropsWorld w;
  SceneObject* abacus = w.Find("Abacus");
  abacus->GetComponent<game::UnmovableObjectBehaviour>()->limitedMovementObjectsAvaliablePositionArray = {
      {w.Find("BeadA"), {1.5f, 0, 0}, {}, false, false, nullptr}};
  const Vector3 saved = w.Saved("BeadA")->CurrentPosition;
  auto* bead = w.Prop("BeadA");
  bead->OnHeld();
  w.Find("BeadA")->SetPosition(abacus->TransformPoint({4, 0, 0}));  // too far: it glides home
  bead->CheckCurrentPositionToMoveLimitedPosition();
  w.Seconds(0.1f);
  bead->OnHeld();
  w.Find("BeadA")->SetPosition(w.At(0, 9));
  w.Seconds(0.6f);
  EXPECT_EQ(w.Find("BeadA")->parent(), nullptr);
  EXPECT_TRUE(w.Find("BeadA")->position() == w.At(0, 9));
  EXPECT_TRUE(w.Saved("BeadA")->CurrentPosition == saved);
}

TEST(LimitedPositions, ABasketballBouncesOneAndAHalfLowerEachTimeAndEndsWithAHop) {
  struct Case {
    float releasedHeight;
    std::vector<float> peaks;
  } cases[] = {
      {6, {4.5f, 3.0f, 1.5f, 0.5f}},
      {10, {6.0f, 4.5f, 3.0f, 1.5f, 0.5f}},  // as from 7.5
      {1.5f, {0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.releasedHeight);
    PropsWorld w;
    SceneObject* ball = w.Find("Apple");
    ball->name = "Basketball";
    const float ground = ball->position().y;
    ball->GetComponent<MovableObjectBehaviour>()->AnimateRelativeBounce(c.releasedHeight);
    std::vector<float> peaks;
    float last = ground, before = ground;
    for (int i = 0; i < 3000; ++i) {  // five seconds
      w.runtime()->Frame(1.0f / 600.0f);  // fine steps, so the sampled tops are the tops
      const float y = ball->position().y;
      if (last > before && last >= y) peaks.push_back(last - ground);
      before = last;
      last = y;
    }
    ASSERT_EQ(peaks.size(), c.peaks.size());
    for (size_t i = 0; i < peaks.size(); ++i) EXPECT_NEAR(peaks[i], c.peaks[i], 2e-3) << i;
    EXPECT_NEAR(ball->position().y, ground, 1e-4);
    EXPECT_EQ(w.Plays("bounce"), static_cast<int>(c.peaks.size()));  // a sound a bounce, the hop too
  }
}

}  // namespace
