// Characters picked up, carried, let go and seated; their hands and sensor. On the small
// fixture world in tests/data/characters, stepped in fixed frames of 1/60 s.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/animation_bindings.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_library.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/screen.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/characters/mouth_behaviour.h"
#include "game/game_components.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/unmovable_object_behaviour.h"

using namespace game;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CharactersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    engine::Screen::Set(1024, 768, 160);
    engine::PlayerPrefs::Bind(&prefs_);
    RegisterAllComponents(registry_);
    runtime_ = std::make_unique<engine::Runtime>();
    loader_ = std::make_unique<engine::ContentLoader>(SCHOOL_TEST_DATA "/characters", registry_);
    engine::AddAnimationContent(*loader_, animators_);
    loader_->Install(*runtime_);
    physics_ = std::make_unique<engine::PhysicsWorld>(*runtime_);
    runtime_->AddSystem(&tweens_);
    ASSERT_TRUE(runtime_->LoadSceneNow("Characters")) << engine::Log::TakeCaptured();
    Frame();
  }
  void TearDown() override {
    physics_.reset();
    runtime_.reset();
    engine::PlayerPrefs::Bind(nullptr);
    engine::Log::SetCapture(false);
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) runtime_->Frame(kFrame);
  }
  SceneObject& At(std::string_view path) const {
    SceneObject* o = runtime_->activeScene()->FindByPath(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
  }
  CharacterBehaviour& Kid(std::string_view path = "Layer1/Kid") const {
    return *At(path).GetComponent<CharacterBehaviour>();
  }
  // Picks the kid up and carries it to `world` over a few frames, as a finger would.
  void CarryTo(CharacterBehaviour& kid, Vector3 world, int frames = 6) {
    Vector3 from = kid.gameObject()->position();
    for (int i = 1; i <= frames; ++i) {
      kid.gameObject()->SetPosition(from + (world - from) * (static_cast<float>(i) / frames));
      Frame();
    }
    Frame(2);  // held still there: at least one physics step sees it
  }

  engine::PrefStore prefs_{""};
  engine::ComponentRegistry registry_;
  engine::TweenSystem tweens_;
  engine::AnimatorLibrary animators_{SCHOOL_TEST_DATA "/characters"};
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::ContentLoader> loader_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
};

TEST_F(CharactersTest, PickUpDetachesGrowsAndHoldsKinematic) {
  CharacterBehaviour& kid = Kid();
  kid.OnHeld();
  EXPECT_EQ(kid.gameObject()->parent(), nullptr);
  EXPECT_EQ(kid.lastParentTransform, &At("Layer1"));
  EXPECT_TRUE(kid.characterIsHeld);
  EXPECT_EQ(kid.characterRigidbody->bodyType(), engine::RigidbodyType2D::Kinematic);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("BOOL_TUTORIAL_IS_DONE"), 1);
  Frame(15);
  EXPECT_NEAR(kid.gameObject()->localScale().x, 1.2f, 1e-4f);
}

// Each row: per-frame moves of the carried kid, then the drag flags it must show.
struct DragCase {
  const char* name;
  std::vector<Vector3> moves;
  bool right, left, down, up;
};

TEST_F(CharactersTest, CarriedKidTakesTheDragPoseOfItsMove) {
  const std::vector<DragCase> cases = {
      {"right", {{0.5f, 0, 0}}, true, false, false, false},
      {"left", {{-0.5f, 0, 0}}, false, true, false, false},
      {"down", {{0, -0.5f, 0}}, false, false, true, false},
      {"down wins over a side", {{0, -0.5f, 0}, {0.5f, 0, 0}}, false, false, true, false},
      {"inside the dead band", {{0.1f, -0.1f, 0}}, false, false, false, false},
      {"still after a move ends the pose", {{0.5f, 0, 0}, {0, 0, 0}}, false, false, false, false},
      {"up out of the down pose", {{0, -0.5f, 0}, {0, 0.5f, 0}}, false, false, false, true},
  };
  CharacterBehaviour& kid = Kid();
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    kid.OnHeld();
    Frame();  // the still frame of the pick-up
    for (Vector3 d : c.moves) {
      kid.gameObject()->SetPosition(kid.gameObject()->position() + d);
      Frame();
    }
    EXPECT_EQ(kid.dragRight, c.right);
    EXPECT_EQ(kid.dragLeft, c.left);
    EXPECT_EQ(kid.dragDown, c.down);
    EXPECT_EQ(kid.dragUp, c.up);
    kid.OnSettled(&At("Layer1"));
  }
}

// The up pose must be reachable on every carry, not only on the first one.
TEST_F(CharactersTest, UpPoseComesBackOnALaterCarry) {
  CharacterBehaviour& kid = Kid();
  for (int carry = 0; carry < 2; ++carry) {
    SCOPED_TRACE(carry);
    kid.OnHeld();
    EXPECT_FALSE(kid.IsDragging());
    Frame();
    for (float dy : {-0.5f, 0.5f}) {
      kid.gameObject()->SetPosition(kid.gameObject()->position() + Vector3{0, dy, 0});
      Frame();
    }
    EXPECT_TRUE(kid.dragUp);
    EXPECT_FALSE(kid.dragDown);
    kid.OnSettled(&At("Layer1"));
  }
}

TEST_F(CharactersTest, LetGoOverNothingFallsAndLandsOnTheFloor) {
  CharacterBehaviour& kid = Kid();
  kid.OnHeld();
  CarryTo(kid, {3, 1, 0});
  kid.OnReleased();
  EXPECT_TRUE(kid.characterIsReleased);
  EXPECT_EQ(kid.characterRigidbody->bodyType(), engine::RigidbodyType2D::Dynamic);
  EXPECT_FLOAT_EQ(kid.characterRigidbody->gravityScale, 3.5f);
  Frame(120);
  EXPECT_FALSE(kid.characterIsReleased);
  EXPECT_EQ(kid.gameObject()->parent(), &At("Layer1"));
  EXPECT_EQ(kid.characterRigidbody->bodyType(), engine::RigidbodyType2D::Static);
  EXPECT_NEAR(kid.gameObject()->localScale().x, 1.0f, 1e-4f);
  // The sensor, just under the feet, meets the floor's top.
  EXPECT_NEAR(kid.gameObject()->position().y, -3.5f + 0.1f, 0.15f);
}

// The sensor already in the floor when the finger lifts: that contact began while the
// kid was carried, so no enter comes; the kid must still land there, not fall through,
// also when a still finger held it there long enough for the contact to fall asleep.
TEST_F(CharactersTest, LetGoWithItsSensorInTheFloorLandsThere) {
  for (int stillFrames : {0, 10}) {
    SCOPED_TRACE(stillFrames);
    CharacterBehaviour& kid = Kid();
    kid.OnHeld();
    CarryTo(kid, {3, -3.5f, 0});  // the sensor 0.5 under the pivot, the floor's top at -4
    Frame(stillFrames);
    kid.OnReleased();
    Frame(3);
    EXPECT_FALSE(kid.characterIsReleased);
    EXPECT_EQ(kid.gameObject()->parent(), &At("Layer1"));
  }
}

TEST_F(CharactersTest, KidCaughtWhileFallingStaysInTheFinger) {
  CharacterBehaviour& kid = Kid();
  kid.OnHeld();
  CarryTo(kid, {3, 1, 0});
  kid.OnReleased();
  Frame(3);
  kid.OnHeld();
  CarryTo(kid, {3, -3.5f, 0});  // the sensor in the floor
  EXPECT_TRUE(kid.characterIsHeld);
  EXPECT_EQ(kid.gameObject()->parent(), nullptr);
  EXPECT_EQ(kid.characterRigidbody->bodyType(), engine::RigidbodyType2D::Kinematic);
}

TEST_F(CharactersTest, LetGoLowIsPutOnTheRoad) {
  struct Case {
    float centreY;
    float expectY;
  };
  // The body's centre is 0.5 above the pivot.
  for (Case c : {Case{-6.5f, -7.5f}, Case{-6.49f, -6.99f}}) {
    SCOPED_TRACE(c.centreY);
    CharacterBehaviour& kid = Kid();
    kid.OnHeld();
    kid.gameObject()->SetLocalScale({1, 1, 1});
    kid.gameObject()->SetPosition({3, c.centreY - 0.5f, 0.5f});
    kid.OnReleased();
    EXPECT_NEAR(kid.gameObject()->position().y, c.expectY, 1e-4f);
    if (c.expectY == -7.5f) {
      EXPECT_EQ(kid.gameObject()->position().z, 0.0f);
    }
    kid.OnSettled(&At("Layer1"));
  }
}

TEST_F(CharactersTest, SeatedInAChairSlidesToItsSeat) {
  CharacterBehaviour& kid = Kid();
  kid.OnHeld();
  CarryTo(kid, At("Layer1/Chair").position() + Vector3{0, 0.5f, 0});
  ASSERT_EQ(kid.collidedCharacterHolder, &At("Layer1/Chair"));
  kid.OnSettled(kid.collidedCharacterHolder);
  EXPECT_EQ(kid.gameObject()->parent(), &At("Layer1/Chair"));
  EXPECT_FALSE(kid.characterIsHeld);
  EXPECT_FALSE(kid.isLockedHands);
  auto* chair = At("Layer1/Chair").GetComponent<UnmovableObjectBehaviour>();
  EXPECT_FALSE(chair->isHolderAvailable);
  Frame(60);
  EXPECT_NEAR(kid.gameObject()->localPosition().x, 0.2f, 1e-3f);
  EXPECT_NEAR(kid.gameObject()->localPosition().y, 0.1f, 1e-3f);
  EXPECT_FLOAT_EQ(kid.settleTweenSpeed, 10.0f);
  kid.OnHeld();
  EXPECT_TRUE(chair->isHolderAvailable);
}

// Seats that lock the hands drop what the hands hold; a cushion keeps both.
TEST_F(CharactersTest, SeatDecidesWhetherHandsLockAndDrop) {
  struct Case {
    const char* holder;   // carried over
    const char* seat;     // settled on; null: the holder
    bool locks;
  };
  const Case cases[] = {
      {"Layer1/Cushion", nullptr, false},
      {"Layer1/StadiumSitArea1", nullptr, true},
      // Settled on a bus seat without the container's lift rule (the sensor found the
      // seat itself): still the bus's locked hands and dropped props.
      {"Layer1/CharacterBusSeatContainer", "Layer1/CharacterBusSeatContainer/CharacterBusSeat1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holder);
    ASSERT_TRUE(runtime_->LoadSceneNow("Characters"));  // the apple back in its hand
    Frame();
    CharacterBehaviour& kid = Kid("Layer1/Holder");
    SceneObject* apple = kid.leftHand->childCount() ? kid.leftHand->GetChild(0) : nullptr;
    ASSERT_NE(apple, nullptr);
    kid.OnHeld();
    CarryTo(kid, At(c.holder).position() + Vector3{0, 0.5f, 0});
    ASSERT_EQ(kid.collidedCharacterHolder, &At(c.holder));
    kid.OnSettled(c.seat ? &At(c.seat) : kid.collidedCharacterHolder);
    EXPECT_EQ(kid.isLockedHands, c.locks);
    EXPECT_EQ(apple->parent() == kid.leftHand, !c.locks);
    EXPECT_EQ(apple->GetComponent<MovableObjectBehaviour>()->isReleased, c.locks);
  }
}

TEST_F(CharactersTest, BusSeatShrinksTheKidAndSpeedsItsSettle) {
  CharacterBehaviour& kid = Kid();
  kid.OnHeld();
  CarryTo(kid, At("Layer1/CharacterBusSeatContainer").position() + Vector3{0, 0.5f, 0});
  ASSERT_EQ(kid.collidedCharacterHolder, &At("Layer1/CharacterBusSeatContainer"));
  kid.OnSettled(&At("Layer1/CharacterBusSeatContainer/CharacterBusSeat1"));
  Frame(20);
  EXPECT_NEAR(kid.gameObject()->localScale().x, 0.4f, 1e-4f);
  EXPECT_FLOAT_EQ(kid.settleTweenSpeed, 50.0f);
}

// The seat container is only where the seats hang: a kid falling into it takes the
// free seat, and one falling into a full bus goes on to the floor.
TEST_F(CharactersTest, FallingKidTakesAFreeBusSeatOrFallsPastAFullBus) {
  SceneObject& seat = At("Layer1/CharacterBusSeatContainer/CharacterBusSeat1");
  struct Case {
    const char* kid;
    SceneObject* restsOn;
  } cases[] = {{"Layer1/Kid", &seat}, {"Layer1/Holder", &At("Layer1")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kid);
    CharacterBehaviour& kid = Kid(c.kid);
    kid.OnHeld();
    CarryTo(kid, At("Layer1/CharacterBusSeatContainer").position() + Vector3{0, 2.5f, 0});
    kid.OnReleased();
    for (int i = 0; i < 120 && kid.characterIsReleased; ++i) Frame();
    EXPECT_EQ(kid.gameObject()->parent(), c.restsOn);
  }
  EXPECT_EQ(seat.childCount(), 1);
}

TEST_F(CharactersTest, FallingKidPassesAnOccupiedHolder) {
  At("Layer1/Chair").GetComponent<UnmovableObjectBehaviour>()->isHolderAvailable = false;
  CharacterBehaviour& kid = Kid();
  kid.OnHeld();
  CarryTo(kid, At("Layer1/Chair").position() + Vector3{0, 2.5f, 0});
  kid.OnReleased();
  for (int i = 0; i < 120 && kid.characterIsReleased; ++i) Frame();
  // As it lands (the bounce may later lift it back through the chair).
  EXPECT_EQ(kid.collidedCharacterHolder, &At("Layer1/Chair"));
  EXPECT_EQ(kid.gameObject()->parent(), &At("Layer1"));
}

TEST_F(CharactersTest, ReleaseHeldObjectsKeepsTheExceptionAndFindsRightHandFirst) {
  CharacterBehaviour& kid = Kid("Layer1/Holder");
  SceneObject* ball = kid.CheckInteractableObjectSettledOnHand("Basket");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->parent(), kid.rightHand);
  EXPECT_EQ(kid.CheckInteractableObjectSettledOnHand("Nothing"), nullptr);
  SceneObject* apple = kid.leftHand->GetChild(0);
  apple->SetLocalEulerAngles({0, 0, 70});  // held at a slant, as the classroom's banana is
  kid.ReleaseHeldObjects(HandType::BOTH, ball);
  EXPECT_EQ(ball->parent(), kid.rightHand);
  EXPECT_NE(apple->parent(), kid.leftHand);
  EXPECT_TRUE(apple->GetComponent<MovableObjectBehaviour>()->isReleased);
  // It falls upright: slanted, its sensor would hang beside it, never meet the floor,
  // and the prop would stay unsettled (and unsaved) where it lands.
  EXPECT_NEAR(apple->localEulerAngles().z, 0.0f, 1e-4f);
}

// The prop a hand holds is its first child; the right hand is asked first; the name
// need only contain the prefix.
TEST(CharacterHands, CheckInteractableObjectSettledOnHandFindsTheHeldPropByName) {
  struct Case {
    std::vector<std::string> right, left;  // the hands' children, in order
    const char* prefix;
    const char* found;  // null: none
  } cases[] = {
      {{"Basketball"}, {"Apple"}, "Basketball", "Basketball"},
      {{"Basketball"}, {"Apple"}, "Apple", "Apple"},
      {{"Basketball (1)"}, {}, "Basketball", "Basketball (1)"},  // contains, not equals
      {{"Book"}, {"ReadingBook2"}, "Book", "Book"},                  // both match: the right one
      {{"Apple", "Basketball"}, {}, "Basketball", nullptr},         // only the first child is held
      {{}, {}, "Basketball", nullptr},
      {{"basketball"}, {}, "Basketball", nullptr},  // names are compared as written
  };
  for (const Case& c : cases) {
    engine::Scene scene("Hands");
    SceneObject* kid = scene.CreateObject("Kid");
    auto* behaviour = kid->AddComponent<CharacterBehaviour>();
    behaviour->rightHand = scene.CreateObject("NAME_HAND_RIGHT", kid);
    behaviour->leftHand = scene.CreateObject("NAME_HAND_LEFT", kid);
    for (const std::string& n : c.right) scene.CreateObject(n, behaviour->rightHand);
    for (const std::string& n : c.left) scene.CreateObject(n, behaviour->leftHand);
    SceneObject* got = behaviour->CheckInteractableObjectSettledOnHand(c.prefix);
    SCOPED_TRACE(c.prefix);
    if (!c.found) {
      EXPECT_EQ(got, nullptr);
      continue;
    }
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name, c.found);
  }
}

// A hand reaches for a carried prop, unless it is locked (but for its exception) or its
// character is carried too.
TEST_F(CharactersTest, HandOpensForACarriedPropOnlyWhenFree) {
  struct Case {
    const char* name;
    const char* prop;
    bool locked;
    bool kidCarried;
    bool opens;
  };
  const Case cases[] = {
      {"free hand", "Pear", false, false, true},
      {"locked hand", "Pear", true, false, false},
      {"locked hand, its exception", "Pear", true, false, true},
      {"carried kid", "Pear", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterBehaviour& kid = Kid();
    auto* hand = kid.leftHand->GetComponent<CharacterHandBehaviour>();
    SceneObject& prop = At(std::string("Layer1/") + c.prop);
    Vector3 home = prop.position();
    kid.isLockedHands = c.locked;
    kid.exceptionalLockedObject = std::string(c.name).find("exception") != std::string::npos ? c.prop : "";
    kid.characterIsHeld = c.kidCarried;
    prop.tag = "TAG_OBJECT_MOVING";
    prop.SetPosition(kid.leftHand->position());
    Frame(2);
    EXPECT_EQ(hand->isOpenHand, c.opens);
    prop.SetPosition(home);
    Frame(2);
    EXPECT_FALSE(hand->isOpenHand);
    prop.tag = "TAG_OBJECT_MOVABLE";
    kid.characterIsHeld = false;
  }
}

// A prop left beside a hand at rest stops being told to it; a hand that opens then
// (not through a contact) must still hear the prop and close at the next step.
TEST_F(CharactersTest, AHandOpenedBesideAPropAtRestClosesAtTheNextStep) {
  CharacterBehaviour& kid = Kid();
  auto* hand = kid.leftHand->GetComponent<CharacterHandBehaviour>();
  SceneObject& prop = At("Layer1/Pear");
  prop.SetPosition(kid.leftHand->position());
  Frame(6);
  ASSERT_FALSE(hand->isOpenHand);
  hand->TriggerLeftHandAnimation();
  ASSERT_TRUE(hand->isOpenHand);
  Frame(2);
  EXPECT_FALSE(hand->isOpenHand);
}

TEST_F(CharactersTest, HandGivesAPropLetGoOverItToThePropAndHearsOfABook) {
  CharacterBehaviour& kid = Kid();
  auto* hand = kid.rightHand->GetComponent<CharacterHandBehaviour>();
  SceneObject& pear = At("Layer1/Pear");
  pear.name = "ReadingPear";  // a book, for the character
  hand->OnObjectHeld(pear.GetComponent<engine::Collider2D>());
  EXPECT_TRUE(pear.GetComponent<MovableObjectBehaviour>()->isSettled);
  EXPECT_TRUE(kid.hasBook);
  EXPECT_EQ(kid.bookOnHand, &pear);
  kid.isLockedHands = true;
  hand->OnObjectRemoved(pear.GetComponent<engine::Collider2D>());
  EXPECT_FALSE(kid.isLockedHands);
  // The book left: a later reading seat must not hide it wherever it was put.
  EXPECT_FALSE(kid.hasBook);
  EXPECT_EQ(kid.bookOnHand, nullptr);
}

// A set trigger stays set in the test controller, which has no transitions.
bool Param(const CharacterBehaviour& kid, std::string_view name) { return kid.characterAnimator->GetBool(name); }

TEST_F(CharactersTest, HoveringOverAHolderStartsToSitAndLeavingItForgetsIt) {
  CharacterBehaviour& kid = Kid();
  kid.OnHeld();
  CarryTo(kid, At("Layer1/Chair").position() + Vector3{0, 0.5f, 0});
  EXPECT_TRUE(Param(kid, "TRIGGER_SITDOWN_PART_1"));
  EXPECT_TRUE(Param(kid, "BOOL_IS_COLLIDE_WITH_HOLDER"));
  CarryTo(kid, At("Layer1/Chair").position() + Vector3{0, 4, 0});
  EXPECT_EQ(kid.collidedCharacterHolder, nullptr);
  EXPECT_FALSE(Param(kid, "BOOL_IS_COLLIDE_WITH_HOLDER"));
}

TEST_F(CharactersTest, SideHeadEatsWithoutTheEatingTriggers) {
  for (bool side : {false, true}) {
    SCOPED_TRACE(side);
    CharacterBehaviour& kid = Kid();
    kid.characterAnimator->ResetTrigger("TRIGGER_EAT_PART_1");
    kid.characterAnimator->ResetTrigger("TRIGGER_EAT_PART_2");
    At("Layer1/Kid/kafa/SideHead").SetActive(side);
    auto* mouth = At("Layer1/Kid/kafa").GetComponent<MouthBehaviour>();
    mouth->TriggerEatAnimation();
    mouth->TriggerEatAnimation2();
    EXPECT_EQ(Param(kid, "TRIGGER_EAT_PART_1"), !side);
    EXPECT_EQ(Param(kid, "TRIGGER_EAT_PART_2"), !side);
    EXPECT_TRUE(Param(kid, "BOOL_MOUTH_IS_COLLIDE"));
    mouth->StopEatAnimation();
    EXPECT_FALSE(Param(kid, "BOOL_MOUTH_IS_COLLIDE"));
  }
}

TEST_F(CharactersTest, MusicSeatNameChoosesTheInstrumentPose) {
  struct Case {
    const char* seat;
    const char* trigger;  // null: none of the six
  };
  const char* all[] = {"TRIGGER_GUITAR", "TRIGGER_VIOLIN", "TRIGGER_FLUT", "TRIGGER_MARAKAS", "TRIGGER_RHYTHM_BAR", "TRIGGER_BATERI"};
  const Case cases[] = {{"BateriMusicSeat", "TRIGGER_BATERI"}, {"GuitarMusicSeat", "TRIGGER_GUITAR"},
                        {"FlutMusicSeat", "TRIGGER_FLUT"}, {"DrumMusicSeat", nullptr}, {"BateriMusicSeat2", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seat);
    CharacterBehaviour& kid = Kid("Layer1/Holder");
    for (const char* t : all) kid.characterAnimator->ResetTrigger(t);
    kid.InstrumentCheckAndTriggerAnimation(c.seat, nullptr);
    EXPECT_TRUE(kid.isLockedHands);
    EXPECT_EQ(kid.leftHand->childCount() + kid.rightHand->childCount(), 0);
    for (const char* t : all) EXPECT_EQ(Param(kid, t), c.trigger && std::string(c.trigger) == t) << t;
  }
}

// The start pose comes from where the kid was restored.
TEST_F(CharactersTest, StartPoseFollowsTheParent) {
  struct Case {
    const char* parent;
    bool locked;
    bool settled;
  };
  for (Case c : {Case{"Layer1", false, false}, Case{"Layer1/Chair", false, true},
                 Case{"Layer1/CharacterBusSeatContainer/CharacterBusSeat1", true, true},
                 Case{"Layer1/StadiumSitArea1", true, false}}) {
    SCOPED_TRACE(c.parent);
    CharacterBehaviour& kid = Kid("Layer1/Holder");
    kid.gameObject()->SetParent(&At(c.parent), false);
    kid.isLockedHands = false;
    kid.characterAnimator->SetBool("BOOL_IS_SETTLED_TO_HOLDER", false);
    kid.SetAnimationOnStart();
    EXPECT_EQ(kid.isLockedHands, c.locked);
    EXPECT_EQ(Param(kid, "BOOL_IS_SETTLED_TO_HOLDER"), c.settled);
    // Both hands hold a prop: both reach out.
    EXPECT_TRUE(kid.leftHand->GetComponent<CharacterHandBehaviour>()->isOpenHand);
    EXPECT_TRUE(kid.rightHand->GetComponent<CharacterHandBehaviour>()->isOpenHand);
    kid.gameObject()->SetParent(&At("Layer1"), false);
  }
}

}  // namespace
