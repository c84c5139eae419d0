// Fixtures: front-to-back order on a surface, the free slot of a container,
// holders taken and freed, and the fixed positions of limited-position props;
// the room lights: taps, the click, the saved states, the dark covers and the
// music room's overlay. Small hand-built scenes.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/frontend/sound_manager.h"
#include "game/saved/player_prefs_utils.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/light_behaviour.h"
#include "game/world/music_section_filter_controller.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

using namespace game;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Builds a scene with a single "Table" fixture and drives UnmovableObjectBehaviour directly, with
// no frames run. The table-driven tests call SetUp again for each case. That adds another Table to
// the same scene and points fixtureObject and fixture at it, so the helpers below build on the new
// table and nothing carries over from the previous case.
class FixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetCapture(true);
    fixtureObject = scene.CreateObject("Table");
    fixture = fixtureObject->AddComponent<UnmovableObjectBehaviour>();
  }
  void TearDown() override { engine::Log::SetCapture(false); }

  // A prop on the fixture whose first child's collider has its bottom edge at
  // world y `bottom` (the fixture sits at the origin).
  SceneObject* AddProp(const std::string& name, float bottom, MovementType type = MovementType::UNLIMITED) {
    // The prop is created straight under the fixture, so it becomes the last sibling. Call order
    // therefore decides the starting order that the tests compare against.
    SceneObject* p = scene.CreateObject(name, fixtureObject);
    p->AddComponent<MovableObjectBehaviour>()->movementType = type;
    SceneObject* body = scene.CreateObject(name + "Sensor", p);
    // The collider is one unit high and centred on its object, so its bottom edge lies 0.5 below
    // the centre. A bottom of 2.0 puts the centre at 2.5 and the box spans 2.0 to 3.0. The prop
    // itself stays at the origin, so only the sensor child tells the props apart.
    body->SetPosition({0, bottom + 0.5f, 0});
    body->AddComponent<engine::BoxCollider2D>()->size = {1, 1};
    return p;
  }
  // Reads the direct children in sibling order, which is the front-to-back order under test.
  // Grandchildren such as the sensors do not appear.
  std::vector<std::string> ChildNames() const {
    std::vector<std::string> out;
    for (const auto& c : fixtureObject->children()) out.push_back(c->name);
    return out;
  }
  SceneObject* AddSlot(const std::string& name, Vector3 at, bool taken = false) {
    SceneObject* s = scene.CreateObject(name, fixtureObject);
    s->SetPosition(at);
    // A slot counts as taken because it has a child, so one placeholder child is enough. No flag
    // is set on the slot.
    if (taken) scene.CreateObject(name + "Pencil", s);
    return s;
  }

  engine::Scene scene{"Fixtures"};
  SceneObject* fixtureObject = nullptr;
  UnmovableObjectBehaviour* fixture = nullptr;
};

TEST_F(FixtureTest, SortChildrenPutsHigherBottomEdgesFirstAndSkipsNonFreeProps) {
  AddProp("Low", 0.5f);
  AddProp("High", 2.0f);
  // Its edge at 3.0 is above all the free props, so it would come first if it were compared.
  // Ending behind Low shows that the movement type keeps it out of the sort.
  AddProp("Fixed", 3.0f, MovementType::LIMITED_POSITION);
  AddProp("Mid", 1.0f);
  SceneObject* hidden = AddProp("Hidden", 4.0f);
  // Hidden is of the free type and has the highest edge, 4.0, so only its inactive state can
  // explain why it ends last.
  hidden->SetActive(false);
  fixture->SortChildren();
  // The sorted props take indexes 0.. in order; the others are pushed behind them.
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"High", "Mid", "Low", "Fixed", "Hidden"}));
}

// A prop arriving on a surface holding props at 2.0 and 1.0 (re-parenting put it last).
TEST_F(FixtureTest, OnObjectPlacedInsertsTheArrivingPropByItsBottomEdge) {
  struct Case {
    float bottom;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1.5f, {"A", "New", "C"}},  // between the two
      {2.5f, {"New", "A", "C"}},  // above the first: first sibling
      {0.5f, {"A", "C", "New"}},  // below the last: stays last
      {2.0f, {"A", "C", "New"}},  // equal to an edge matches no pair: stays last
  };
  for (const Case& c : cases) {
    // Starts the case on an empty table. Without this, props from the previous case would still be
    // siblings and the expected lists would not match.
    SetUp();
    AddProp("A", 2.0f);
    AddProp("C", 1.0f);
    // Creating the arriving prop last leaves it at the end of the children, the same place
    // re-parenting would put it. The cases that expect "stays last" rely on this.
    SceneObject* arriving = AddProp("New", c.bottom);
    // The collider passed in sits on the prop itself and is the same in each case. The differing
    // results come from the edge of the sensor child, which AddProp placed at c.bottom.
    fixture->OnObjectPlaced(arriving->AddComponent<engine::BoxCollider2D>());
    EXPECT_EQ(ChildNames(), c.expected) << "bottom edge " << c.bottom;
  }
}

// A fixture among the props (a pencil box on the table) has no sensor and is not compared,
// yet the arriving prop still lands right in front of the prop it stands behind.
TEST_F(FixtureTest, OnObjectPlacedInsertsBeforeTheLowerNeighbourPastChildrenItDoesNotCompare) {
  AddProp("A", 2.0f);
  // Box takes sibling index 1 and moves C to index 2. New at 1.5 belongs between A at 2.0 and C at
  // 1.0, so it must take C's real sibling index. Counting only the compared props would give index
  // 1 and the order A, New, Box, C.
  scene.CreateObject("Box", fixtureObject);
  AddProp("C", 1.0f);
  SceneObject* arriving = AddProp("New", 1.5f);
  fixture->OnObjectPlaced(arriving->AddComponent<engine::BoxCollider2D>());
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"A", "Box", "New", "C"}));
}

TEST_F(FixtureTest, OnObjectPlacedLeavesAPropInASlotAndAMissingColliderAlone) {
  AddProp("A", 2.0f);
  SceneObject* slot = AddSlot("Slot", {0, 0, 0});
  // The pencil's parent is the slot and not the fixture, so placing it must neither reorder the
  // fixture's children nor pull the pencil out to their level.
  SceneObject* inSlot = scene.CreateObject("Pencil", slot);
  auto* collider = inSlot->AddComponent<engine::BoxCollider2D>();
  fixture->OnObjectPlaced(collider);
  // A null collider must be accepted and change nothing. The single check below covers both calls.
  fixture->OnObjectPlaced(nullptr);
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"A", "Slot"}));
}

// Slots are compared by distance to the point, and an equal distance replaces the earlier choice.
// For x = 1, S0 and S1 are both 1 away and S1 wins. With S1 taken and x = 2.1, S0 is 2.1 away and
// S2 is 1.9 away, so S2 wins. For x = -5 with S0 taken, S1 at 7 beats S2 at 9.
TEST_F(FixtureTest, ReturnAvailableSlotGivesTheNearestFreeSlotAndTiesGoToTheLater) {
  struct Case {
    const char* what;
    std::vector<bool> taken;  // slots at x = 0, 2, 4
    Vector3 point;
    const char* expected;  // null: none
  };
  const Case cases[] = {
      {"nearest of all free", {false, false, false}, {3.9f, 0, 0}, "S2"},
      {"tie between 0 and 2 goes to 2", {false, false, false}, {1, 0, 0}, "S1"},
      {"tie between 2 and 4 goes to 4", {false, false, false}, {3, 0, 0}, "S2"},
      {"the nearest is taken", {false, true, false}, {2.1f, 0, 0}, "S2"},
      {"the search starts at the first free slot", {true, false, false}, {-5, 0, 0}, "S1"},
      {"every slot taken", {true, true, true}, {2, 0, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SetUp();
    for (int i = 0; i < 3; ++i) AddSlot("S" + std::to_string(i), {2.0f * i, 0, 0}, c.taken[i]);
    SceneObject* slot = fixture->ReturnAvailableSlot(c.point);
    if (c.expected) {
      // The assert ends the test on a null slot, so the name is not read through a null pointer on
      // the next line.
      ASSERT_NE(slot, nullptr) << c.what;
      EXPECT_EQ(slot->name, c.expected) << c.what;
    } else {
      EXPECT_EQ(slot, nullptr) << c.what;
    }
    // Both queries must agree: a slot is reported as available exactly when the search would
    // return one, whatever the point.
    EXPECT_EQ(fixture->HasAvailableSlot(), c.expected != nullptr) << c.what;
  }
}

TEST_F(FixtureTest, ReturnAvailableSlotOnAFixtureWithoutChildrenIsNone) {
  EXPECT_EQ(fixture->ReturnAvailableSlot({0, 0, 0}), nullptr);
  EXPECT_FALSE(fixture->HasAvailableSlot());
}

// The fixture's name decides how the holder flag reacts. An ordinary seat is taken on placing and
// freed on removal, the shared rides stay available throughout, and SwingCord stays taken even
// after the removal call.
TEST_F(FixtureTest, HoldersAreTakenAndFreedByName) {
  struct Case {
    const char* name;
    bool afterPlaced, afterRemoved;
  };
  const Case cases[] = {
      {"Chair", false, true},
      {"BalanceBoard", true, true},         // rides that take any number of characters
      {"SlidesBackLayer", true, true},
      {"SeesawCharacterSlot", true, true},
      {"SwingCord", false, false},          // freed by the ride once the swing is at rest
      {"BalanceBoard2", false, true},       // the names are matched exactly
      {"BateriMusicSeat", false, true},
  };
  for (const Case& c : cases) {
    // A new fixture starts with its holder available, so a flag left false by an earlier case
    // cannot leak into this one.
    SetUp();
    fixtureObject->name = c.name;
    // The child is not parented to the fixture, so the result depends on the fixture's name and
    // the two calls, not on the hierarchy.
    SceneObject* child = scene.CreateObject("Child");
    auto* collider = child->AddComponent<engine::BoxCollider2D>();
    fixture->OnCharacterPlaced(collider);
    EXPECT_EQ(fixture->isHolderAvailable, c.afterPlaced) << c.name;
    fixture->OnCharacterRemoved(collider);
    EXPECT_EQ(fixture->isHolderAvailable, c.afterRemoved) << c.name;
  }
}

TEST_F(FixtureTest, TheDrummerGettingUpTellsTheDrumSet) {
  std::string error;
  // The parameter defaults to true because the test looks for a drop to false. With a false
  // default, the final check would pass even if the drum had not been told anything.
  auto controller = engine::AnimatorController::Parse(
      R"({"parameters": [{"name": "BOOL_IS_SETTLED_TO_HOLDER", "type": "bool", "default": true}],
          "defaultState": "Playing", "states": [{"name": "Playing"}]})",
      "drum", "inline.json", error);
  ASSERT_NE(controller, nullptr) << error;
  // The fixture is given no pointer to this animator, so it has to reach the drum by itself when
  // the drummer leaves.
  auto* drum = scene.CreateObject("Bateri")->AddComponent<engine::Animator>();
  drum->controller = controller;
  // Confirms that assigning the controller applied the default before any seat is emptied, so a
  // later false can only come from OnCharacterRemoved.
  ASSERT_TRUE(drum->GetBool("BOOL_IS_SETTLED_TO_HOLDER"));
  SceneObject* child = scene.CreateObject("Child");
  auto* collider = child->AddComponent<engine::BoxCollider2D>();

  fixtureObject->name = "GuitarMusicSeat";  // another seat leaves the drum alone
  fixture->OnCharacterRemoved(collider);
  EXPECT_TRUE(drum->GetBool("BOOL_IS_SETTLED_TO_HOLDER"));
  fixtureObject->name = "BateriMusicSeat";
  fixture->OnCharacterRemoved(collider);
  EXPECT_FALSE(drum->GetBool("BOOL_IS_SETTLED_TO_HOLDER"));
}

// Adds three beads with fixed places to the base fixture. Bead i stands at x = i and has its
// second place at x = i + 5, so the first places are exactly 1 apart, which is the smallest
// distance at which a place still counts as free.
class LimitedPositionTest : public FixtureTest {
 protected:
  void SetUp() override {
    FixtureTest::SetUp();
    for (int i = 0; i < 3; ++i) {
      beads[i] = scene.CreateObject("Bead" + std::to_string(i), fixtureObject);
      // The bead is placed exactly at its entry's Position, so the object and its record agree
      // when the distance tests run.
      beads[i]->SetLocalPosition({static_cast<float>(i), 0, 0});
      LimitedMovementStruct e;
      e.Transform = beads[i];
      e.Position = {static_cast<float>(i), 0, 0};
      e.SecondPosition = {static_cast<float>(i) + 5, 0, 0};
      fixture->limitedMovementObjectsAvaliablePositionArray.push_back(e);
    }
  }
  SceneObject* beads[3] = {};
};

TEST_F(LimitedPositionTest, EntriesAreFoundByTheirPropAndChangedInPlace) {
  // The lookup returns the entry by value. A change to the returned entry does not reach the
  // array, which is why availability has to go through the setter.
  LimitedMovementStruct e = fixture->GetLimitedMovementStructForGivenTransform(beads[1]);
  ASSERT_EQ(e.Transform, beads[1]);
  EXPECT_FLOAT_EQ(e.SecondPosition.x, 6);

  // The entry to change is found through e.Transform and updated inside the array. Callers holding
  // an older copy must look it up again to see the new state.
  fixture->SetLimitedMovementStructAvailability(e, true);
  EXPECT_FALSE(e.isSettled);  // the caller's copy stays
  EXPECT_TRUE(fixture->GetLimitedMovementStructForGivenTransform(beads[1]).isSettled);
  EXPECT_FALSE(fixture->GetLimitedMovementStructForGivenTransform(beads[0]).isSettled);
  fixture->SetLimitedMovementStructAvailability(e, false);
  EXPECT_FALSE(fixture->GetLimitedMovementStructForGivenTransform(beads[1]).isSettled);

  // A prop without an entry: the empty entry, and nothing changes.
  SceneObject* stranger = scene.CreateObject("Stranger");
  LimitedMovementStruct none = fixture->GetLimitedMovementStructForGivenTransform(stranger);
  EXPECT_EQ(none.Transform, nullptr);
  EXPECT_EQ(none.targetParent, nullptr);
  EXPECT_FALSE(none.isSettled);
  // The empty entry has a null Transform, which matches none of the three beads, so the call must
  // leave the array unchanged.
  fixture->SetLimitedMovementStructAvailability(none, true);
  for (const auto& entry : fixture->limitedMovementObjectsAvaliablePositionArray) EXPECT_FALSE(entry.isSettled);
}

// The limit is strict: a distance below 1 blocks, and exactly 1 does not. At x = 1.99, bead 1 is
// 0.99 away and blocks; at x = 3, bead 2 is exactly 1 away and does not. Bead 0 asking for x = 0
// also depends on this, since bead 1 is exactly 1 away.
TEST_F(LimitedPositionTest, APositionIsFreeUnlessAnotherPropStandsCloserThanOne) {
  struct Case {
    const char* what;
    int asking;
    Vector3 position;
    bool available;
  };
  const Case cases[] = {
      {"on its own place: its own entry is ignored", 0, {0, 0, 0}, true},
      {"0.99 from another bead", 0, {1.99f, 0, 0}, false},
      {"exactly 1.0 from the nearest other bead", 0, {3, 0, 0}, true},
      {"far from all", 1, {10, 0, 0}, true},
      {"distance over z counts", 0, {2, 0, 0.99f}, false},
      {"distance over z counts, far enough", 0, {2, 0, 1.0f}, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fixture->IsLimitedMovementSlotAvailable(beads[c.asking], c.position), c.available) << c.what;
}

}  // namespace

// --- light switches ---

namespace {

using engine::SpriteRenderer;

// Builds a whole scene with two rooms that have covers and a music room with three spots, then
// runs it through a real Runtime with tweens and silent audio. The scene waits in pending until
// Start, so a test can write saved states or read identities before anything wakes.
class LightTest : public ::testing::Test {
 protected:
  // Holds plain pointers into the scene. They stay valid when the scene is handed to the runtime,
  // because only the owning pointer moves and the objects stay where they are.
  struct Switch {
    LightBehaviour* light;
    SceneObject *on, *off;
    SpriteRenderer* dark;  // the room's cover; null for a music spot
  };

  void SetUp() override {
    engine::Log::SetCapture(true);
    // PlayerPrefs is global, so it is pointed at this test's own store before the scene is built.
    // TearDown unbinds it before the store is destroyed.
    engine::PlayerPrefs::Bind(&prefs);
    auto backend = std::make_unique<engine::SilentAudioBackend>();
    // The raw pointer is taken before ownership moves into AudioSystem, because the unique_ptr is
    // empty afterwards. It is valid only while audio lives.
    device = backend.get();
    audio = std::make_unique<engine::AudioSystem>(std::move(backend));
    runtime.AddSystem(&tweens);
    runtime.AddSystem(audio.get());
    pending = std::make_unique<engine::Scene>("Main");
    engine::Scene& s = *pending;
    // One clip of 4410 mono samples at 44100 Hz lasts 0.1 s. The clip name "click" is the key that
    // Clicks() counts by.
    s.CreateObject("SoundManager")->AddComponent<SoundManager>()->sounds = {
        {SoundNames::dugmesesi_1, engine::AudioClip::FromSamples("click", 44100, 1, std::vector<int16_t>(4410, 1000)),
         false}};
    SceneObject* container = s.CreateObject("SectionsContainer");
    auto* c = container->AddComponent<SectionsContainerController>();
    SceneObject* layer = s.CreateObject("Layer1", s.CreateObject("Classroom", container));
    classroom = AddSwitch(s, layer, "LightSwitch", false);
    library = AddSwitch(s, s.CreateObject("Layer1", s.CreateObject("Library", container)), "LightSwitch", false);
    SceneObject* music = s.CreateObject("Layer1", s.CreateObject("MusicRoom", container));
    // The spots are created in order under one layer, giving them sibling indexes 0, 1 and 2. That
    // index is part of the saved identity, so MusicSpot2 is stored under "MusicRoom_Layer1_1_...".
    // Adding an object before them would change the identities.
    for (int i = 0; i < 3; ++i) spots.push_back(AddSwitch(s, music, "MusicSpot" + std::to_string(i + 1), true));
    SceneObject* filterObject = s.CreateObject("MusicSectionFilter");
    filter = filterObject->AddComponent<MusicSectionFilterController>();
    filter->effectSpriteRenderer = filterObject->AddComponent<SpriteRenderer>();
    // An alpha of 0.35 matches none of the tenth steps the filter sets, so reading it back means
    // the overlay has not been touched.
    filter->effectSpriteRenderer->color = {1, 1, 1, 0.35f};
    // The list names every switch but the library's: it can be tapped, never restored.
    (c->*SectionsContainerController::LightTransformListField()) = {classroom.light->gameObject(),
                                                                    spots[0].light->gameObject(),
                                                                    spots[1].light->gameObject(),
                                                                    spots[2].light->gameObject()};
  }
  void TearDown() override {
    // The audio system is taken out of the runtime while both still exist.
    runtime.RemoveSystem(audio.get());
    engine::PlayerPrefs::Bind(nullptr);
    engine::Log::SetCapture(false);
  }

  // Builds a switch with one lit and one unlit picture as children. A room switch also gets a
  // cover, placed beside the layer under the room, so it does not shift the sibling indexes used
  // in identities.
  Switch AddSwitch(engine::Scene& s, SceneObject* layer, const std::string& name, bool musicSpot) {
    SceneObject* o = s.CreateObject(name, layer);
    auto* light = o->AddComponent<LightBehaviour>();
    o->AddComponent<engine::AudioSource>();
    SceneObject* on = s.CreateObject("On", o);
    SceneObject* off = s.CreateObject("Off", o);
    light->lightOnArray = {on->AddComponent<SpriteRenderer>()};
    light->lightOffArray = {off->AddComponent<SpriteRenderer>()};
    light->isMusicSpot = musicSpot;
    SpriteRenderer* dark = nullptr;
    if (!musicSpot) {
      dark = s.CreateObject("DarkOverlay", layer->parent())->AddComponent<SpriteRenderer>();
      // The cover starts fully clear, so a dark value after Start shows that the start-up routine
      // applied the unlit state.
      dark->color.a = 0;
      light->roomDarkOverlay = dark;
    }
    return {light, on, off, dark};
  }

  // The scene wakes, then runs past the 0.1 s start-up routine.
  void Start() {
    // Ownership moves to the runtime and pending becomes null, so Start can run only once per
    // test. Ten frames of 1/60 s make about 0.167 s.
    runtime.ActivateScene(std::move(pending));
    Frames(10);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60);
  }
  static void Tap(const Switch& s, engine::TouchPhase phase = engine::TouchPhase::Ended) {
    engine::Touch t;
    t.phase = phase;
    // Calls the handler directly, without any hit testing. State and storage change at once, while
    // sound and fades need frames to follow.
    s.light->OnTouched(t, s.light->gameObject());
  }
  // Checks the flag and both pictures together, since a switch is consistent only when exactly one
  // picture is active and it matches isLightOn.
  static void ExpectLit(const Switch& s, bool lit, const char* what) {
    EXPECT_EQ(s.light->isLightOn, lit) << what;
    EXPECT_EQ(s.on->activeSelf(), lit) << what;
    EXPECT_EQ(s.off->activeSelf(), !lit) << what;
  }
  std::map<std::string, bool> Stored() const { return PlayerPrefsUtils::LIGHT_STATES(); }
  int Clicks() const { return device->PlayCount("click"); }

  engine::PrefStore prefs{""};
  // Members are destroyed in reverse order, so the runtime goes before the audio and tween systems
  // it was given pointers to. Keep these declarations in this order.
  engine::TweenSystem tweens;  // outlives the runtime
  engine::SilentAudioBackend* device = nullptr;
  std::unique_ptr<engine::AudioSystem> audio;
  engine::Runtime runtime;
  std::unique_ptr<engine::Scene> pending;
  Switch classroom{}, library{};
  std::vector<Switch> spots;
  MusicSectionFilterController* filter = nullptr;
};

TEST_F(LightTest, OnlyTheLiftOfTheFingerToggles) {
  Start();
  for (auto phase : {engine::TouchPhase::Began, engine::TouchPhase::Moved, engine::TouchPhase::Stationary,
                     engine::TouchPhase::Canceled}) {
    Tap(classroom, phase);
    ExpectLit(classroom, false, engine::TouchPhaseName(phase));
  }
  EXPECT_EQ(Clicks(), 0);
  Tap(classroom);
  ExpectLit(classroom, true, "ended");
}

TEST_F(LightTest, ATapClicksStoresAndFadesTheRoomsDarkness) {
  Start();
  const std::string id = classroom.light->GetId();
  // The identity joins room, layer, sibling index and position. Moving or reordering a switch
  // therefore gives it a new identity, and its old saved state no longer applies.
  EXPECT_EQ(id, "Classroom_Layer1_0_(0.00, 0.00, 0.00)");
  EXPECT_FLOAT_EQ(classroom.dark->color.a, classroom.light->roomDarkAlpha);  // off since the start, at once

  Tap(classroom);
  ExpectLit(classroom, true, "tapped on");
  Frames(1);  // the device hears a play in the frame's audio step
  EXPECT_EQ(Clicks(), 1);
  EXPECT_TRUE(Stored().at(id));
  Frames(5);  // 0.1 s of the 0.3 s fade
  EXPECT_GT(classroom.dark->color.a, 0.0f);
  EXPECT_LT(classroom.dark->color.a, classroom.light->roomDarkAlpha);
  // Together with the six frames above this makes 26 frames, about 0.43 s, which is past the end
  // of the 0.3 s fade.
  Frames(20);
  EXPECT_FLOAT_EQ(classroom.dark->color.a, 0.0f);

  // Off again before the fade in has ended: the newer fade wins.
  Tap(classroom);
  // The three taps switch off, on and off again. Only 3 frames (0.05 s) and then 1 frame pass
  // between them, so each new fade starts while the previous one is still running. If an old fade
  // kept writing, the cover could end clear although the light is off.
  Frames(3);
  Tap(classroom);
  Frames(1);
  Tap(classroom);
  Frames(30);
  ExpectLit(classroom, false, "tapped off");
  EXPECT_FLOAT_EQ(classroom.dark->color.a, classroom.light->roomDarkAlpha);
  // One click from the first tap and three from the quick ones: each tap sounds, whether it lights
  // or darkens.
  EXPECT_EQ(Clicks(), 4);
  EXPECT_FALSE(Stored().at(id));
}

TEST_F(LightTest, NoSavedMapRecordsEveryListedLightOff) {
  Start();
  // The library is absent because the map is filled from the container's list, which leaves that
  // switch out.
  const std::map<std::string, bool> expected = {{classroom.light->GetId(), false},
                                                {spots[0].light->GetId(), false},
                                                {spots[1].light->GetId(), false},
                                                {spots[2].light->GetId(), false}};
  EXPECT_EQ(Stored(), expected);
  EXPECT_FLOAT_EQ(filter->effectSpriteRenderer->color.a, 0.35f);  // the scene's alpha until the first change
}

TEST_F(LightTest, SavedStatesComeBackSilentlyAndAMissingIdentityStaysOff) {
  // Identities are formed from the hierarchy, so they can be known before the start.
  const std::string spot2 = "MusicRoom_Layer1_1_(0.00, 0.00, 0.00)";
  const std::string lib = "Library_Layer1_0_(0.00, 0.00, 0.00)";
  // The map covers three situations: a listed spot saved lit, an unlisted switch saved lit and a
  // listed spot saved off. The classroom and the first spot are left out, so they have to fall
  // back to off.
  PlayerPrefsUtils::SetLIGHT_STATES({{spot2, true}, {lib, true}, {"MusicRoom_Layer1_2_(0.00, 0.00, 0.00)", false}});
  // Keeps the raw stored text, so that even a rewrite with equal contents but a different format
  // would be noticed after the start.
  const std::string before = prefs.GetString("LIGHT_STATES");
  Start();
  ExpectLit(classroom, false, "not in the saved map");
  EXPECT_FLOAT_EQ(classroom.dark->color.a, classroom.light->roomDarkAlpha);
  ExpectLit(library, false, "saved but not in the container's list");
  ExpectLit(spots[1], true, "saved lit");
  ExpectLit(spots[2], false, "saved off");
  // Restoring a lit spot counts it in the overlay just as a tap does: one lamp gives 1 - 0.1 =
  // 0.9. The spot restored as off takes no step, or the count would not be 1.
  EXPECT_FLOAT_EQ(filter->openedLampNumber, 1);
  EXPECT_FLOAT_EQ(filter->effectSpriteRenderer->color.a, 0.9f);
  EXPECT_EQ(prefs.GetString("LIGHT_STATES"), before);  // nothing written
  EXPECT_EQ(Clicks(), 0);

  // A switch outside the list stores its tap all the same.
  Tap(library);
  EXPECT_TRUE(Stored().at(lib));
}

TEST_F(LightTest, MusicSpotsStepTheOverlay) {
  Start();
  Tap(spots[0]);
  Tap(spots[1]);
  Frames(1);
  // Two lit spots give 1 - 2 * 0.1 = 0.8, so each spot clears a tenth of the overlay.
  EXPECT_FLOAT_EQ(filter->effectSpriteRenderer->color.a, 0.8f);
  // A lit spot tapped: one step darker, stored off, clicked.
  Tap(spots[1]);
  EXPECT_FLOAT_EQ(filter->openedLampNumber, 1);
  EXPECT_NEAR(filter->effectSpriteRenderer->color.a, 0.9f, 1e-6);
  EXPECT_FALSE(Stored().at(spots[1].light->GetId()));
  Frames(1);
  // Three taps give three clicks, including the two made on different spots before the same frame.
  EXPECT_EQ(Clicks(), 3);
  // The program putting a spot out leaves the overlay alone and stores nothing.
  spots[0].light->SetLightState(false, false);
  // The count still includes spot 0 although its light was just put out. Only one spot had been
  // left lit, so a step here would have brought the count to 0.
  EXPECT_FLOAT_EQ(filter->openedLampNumber, 1);
  EXPECT_TRUE(Stored().at(spots[0].light->GetId()));
}

// Calls the filter directly without Start, so the scene has not woken. Alpha is 1 - count / 10:
// going from 9 to 10 gives 0.0, and from 1 to 0 gives 1.0. A step that would leave the range 0 to
// 10, or that is not +1 or -1, changes neither the count nor the alpha.
TEST_F(LightTest, TheOverlayCountStaysBetweenZeroAndTen) {
  struct Case {
    const char* what;
    float count;
    int step;
    float countAfter;
    float alphaAfter;  // the scene's 0.35 when nothing changes
  };
  const Case cases[] = {
      {"first spot", 0, +1, 1, 0.9f},       {"tenth spot", 9, +1, 10, 0.0f},
      {"an eleventh", 10, +1, 10, 0.35f},   {"put out below zero", 0, -1, 0, 0.35f},
      {"last spot out", 1, -1, 0, 1.0f},    {"neither +1 nor -1", 3, 2, 3, 0.35f},
  };
  for (const Case& c : cases) {
    filter->openedLampNumber = c.count;
    // Restores the marker alpha for each case. Otherwise the value set by the previous case would
    // remain and a refused step could not be recognised.
    filter->effectSpriteRenderer->color = {1, 1, 1, 0.35f};
    filter->UpdateFilter(c.step);
    EXPECT_FLOAT_EQ(filter->openedLampNumber, c.countAfter) << c.what;
    EXPECT_NEAR(filter->effectSpriteRenderer->color.a, c.alphaAfter, 1e-6) << c.what;
  }
}

}  // namespace
