// The drag loop and the camera controller in this process, on the touch fixture
// (tests/data/touch; screen (960 + 108 (x - camera x), 540 - 108 y) for world (x, y)).
// What a person sees of them is in tests/e2e/touch_script_test.cpp; here: what only
// the inside shows (entries, calls, flags) and the touch monkey.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/platform/screen.h"
#include "game/characters/character_behaviour.h"
#include "game/saved/player_prefs_utils.h"
#include "game/models/touchable_object.h"
#include "game/props/movable_object_behaviour.h"
#include "game/props/sonar_object_behaviour_on_objects.h"
#include "engine/physics/box_collider3d.h"
#include "game/touch/camera_movement_controller.h"
#include "game/touch/drag_and_drop_3d.h"
#include "game/touch/drag_and_drop_with_mouse_click.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"
#include "game/touch/on_touch_listener.h"
#include "game/world/unmovable_object_behaviour.h"
#include "tests/game/touch_fixture.h"

using namespace game;
using engine::SceneObject;
using engine::Vector2;
using touch_test::TouchWorld;

namespace {

DragAndDropWithMultipleTouch& Loop() { return *DragAndDropWithMultipleTouch::Instance; }
CameraMovementController& CameraControl() { return *CameraMovementController::Instance; }

// Writes down every tap it hears.
struct TapRecorder : OnTouchListenerBase<TapRecorder> {
  static constexpr const char* kTypeName = "TapRecorder";
  std::vector<std::string> heard;
  void OnTouched(const engine::Touch& touch, SceneObject* touched) override {
    heard.push_back(touched->name + " " + engine::TouchPhaseName(touch.phase));
  }
};

// A fixture object the test adds to the scene, standing where a finger lets go.
SceneObject* Fixture(TouchWorld& w, const std::string& name, UnmovableObjectType type, bool available = true) {
  SceneObject* o = w.runtime().activeScene()->CreateObject(name);
  auto* u = o->AddComponent<UnmovableObjectBehaviour>();
  u->unmovableObjectType = type;
  u->isHolderAvailable = available;
  w.runtime().WakeTree(*o);
  return o;
}

TEST(DragLoop, ReleasesACharacterByTheHolderItTouches) {
  struct Case {
    const char* holder;  // null: none
    bool available;
    bool seated;
  } cases[] = {
      {nullptr, true, false},
      {"Chair", true, true},
      {"Chair", false, false},
      {"CharacterBusSeatContainer", true, false},  // a bus with no free seat lets the child fall
  };
  for (const Case& c : cases) {
    TouchWorld w;
    ASSERT_TRUE(w.loaded());
    auto* kid = w.Find("Kid")->GetComponent<CharacterBehaviour>();
    w.input().FingerDown(0, w.ScreenOf("Kid"));
    w.Frame();
    EXPECT_TRUE(kid->characterIsHeld);
    if (c.holder) kid->collidedCharacterHolder = Fixture(w, c.holder, UnmovableObjectType::CHARACTER_HOLDER, c.available);
    w.input().FingerUp(0, w.ScreenOf("Kid"));
    w.Frame();
    SCOPED_TRACE(c.holder ? c.holder : "no holder");
    EXPECT_FALSE(kid->characterIsHeld);
    EXPECT_EQ(kid->characterIsReleased, !c.seated);
    EXPECT_FALSE(kid->isLockedHands);
    EXPECT_EQ(w.Find("Kid")->tag, "TAG_OBJECT_CHARACTER");  // a character keeps its tag throughout
  }
}

TEST(DragLoop, ReleasesAPropByWhatItIsOver) {
  enum Outcome { Settled, Released, StillMoving };
  struct Case {
    const char* what;
    MovementType movement;
    MovableObjectType type;
    bool overFixture;
    UnmovableObjectType fixture;
    Outcome outcome;
  } cases[] = {
      {"over nothing", MovementType::UNLIMITED, MovableObjectType::DEFAULT, false, {}, Released},
      {"over a surface", MovementType::UNLIMITED, MovableObjectType::DEFAULT, true, UnmovableObjectType::SURFACE, Settled},
      {"over an object holder", MovementType::UNLIMITED, MovableObjectType::DEFAULT, true,
       UnmovableObjectType::OBJECT_HOLDER, Settled},
      {"over a shelf", MovementType::UNLIMITED, MovableObjectType::DEFAULT, true, UnmovableObjectType::SHELF, Released},
      {"multi-positionable over a slot container", MovementType::UNLIMITED, MovableObjectType::MULTI_POSITIONABLE, true,
       UnmovableObjectType::MULTIPLE_SLOT_CONTAINER, Settled},
      {"multi-positionable over a full slot container: falls past", MovementType::UNLIMITED,
       MovableObjectType::MULTI_POSITIONABLE, true, UnmovableObjectType::MULTIPLE_SLOT_CONTAINER, Released},
      {"plain over a slot container", MovementType::UNLIMITED, MovableObjectType::DEFAULT, true,
       UnmovableObjectType::MULTIPLE_SLOT_CONTAINER, Released},
      {"a fruit over the painting bin", MovementType::UNLIMITED, MovableObjectType::FRUIT, true,
       UnmovableObjectType::PAINTING_GARBAGE, Released},
      {"limited to a section: no release of its own", MovementType::LIMITED_SECTION, MovableObjectType::DEFAULT, false,
       {}, StillMoving},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TouchWorld w;
    SceneObject* apple = w.Find("Apple");
    auto* m = apple->GetComponent<MovableObjectBehaviour>();
    m->movementType = c.movement;
    m->movableObjectType = c.type;
    w.input().FingerDown(0, w.ScreenOf("Apple"));
    w.Frame();
    ASSERT_EQ(apple->tag, "TAG_OBJECT_MOVING");
    if (c.overFixture) {
      SceneObject* sensor = w.runtime().activeScene()->CreateObject("Sonar", apple);
      m->sonarObjectBehaviour = sensor->AddComponent<SonarObjectBehaviourOnObjects>();
      m->sonarObjectBehaviour->collidedObject = Fixture(w, "Fixture", c.fixture);
      // A slot container takes a prop only into a free slot; one slot each, the
      // second taken in the "full" case.
      if (c.fixture == UnmovableObjectType::MULTIPLE_SLOT_CONTAINER) {
        engine::Scene* scene = w.runtime().activeScene();
        SceneObject* container = m->sonarObjectBehaviour->collidedObject;
        scene->CreateObject("Slot", container);
        if (std::string_view(c.what).find("full") != std::string_view::npos)
          scene->CreateObject("Pencil", container->GetChild(0));
      }
    }
    w.input().FingerUp(0, w.ScreenOf("Apple"));
    w.Frame();
    EXPECT_EQ(apple->tag, c.outcome == StillMoving ? "TAG_OBJECT_MOVING" : "TAG_OBJECT_MOVABLE");
    EXPECT_EQ(m->isSettled, c.outcome == Settled);
    EXPECT_EQ(m->isReleased, c.outcome == Released);
  }
}

TEST(DragLoop, TapsReachTheListenerInEveryPhase) {
  TouchWorld w;
  SceneObject* lamp = w.Find("Lamp");
  auto* recorder = lamp->AddComponent<TapRecorder>();
  lamp->GetComponent<TouchableObject>()->listener = recorder;
  engine::Vector3 lampAt = lamp->position();

  w.input().FingerDown(0, w.ScreenOf("Lamp"));  // layer 8: found by the second query
  w.Frame(3);
  w.input().FingerMove(0, {100, 1000});  // far off the lamp: still its touch
  w.Frame();
  w.input().FingerUp(0, {100, 1000});
  w.Frame();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"Lamp began", "Lamp stationary", "Lamp stationary",
                                                        "Lamp moved", "Lamp ended"}));
  EXPECT_TRUE(lamp->position() == lampAt);  // a tappable object is never carried
  EXPECT_NEAR(w.CameraX(), 0, 1e-6);         // nor does its finger swipe

  // A prop in front of the lamp on another layer wins the touch.
  recorder->heard.clear();
  w.Frame(10);
  w.Find("Pear")->SetPosition(lampAt);
  w.Frame(2);  // a physics step takes the new place
  w.input().FingerDown(1, w.ScreenOf("Lamp"));
  w.Frame();
  EXPECT_TRUE(recorder->heard.empty());
  EXPECT_EQ(w.Find("Pear")->tag, "TAG_OBJECT_MOVING");
}

TEST(DragLoop, AFingerIdReusedAtOnceIsANewTouchThatTheOldCleanUpLeavesAlone) {
  TouchWorld w;
  SceneObject* kid = w.Find("Kid");
  auto* c = kid->GetComponent<CharacterBehaviour>();
  w.input().FingerDown(0, w.ScreenOf("Kid"));
  w.Frame();
  w.input().FingerMove(0, {960, 300});
  w.Frame();
  w.input().FingerUp(0, {960, 300});
  w.Frame();
  ASSERT_TRUE(c->characterIsReleased);
  engine::Touch lifted;  // the lift-off still keeps the camera away
  lifted.phase = engine::TouchPhase::Ended;
  EXPECT_TRUE(Loop().HoldsTouch(lifted));

  // The same finger id again at once, over the kid: a new touch, which takes it.
  w.input().FingerDown(0, w.ScreenOf("Kid"));
  w.Frame();
  EXPECT_TRUE(c->characterIsHeld);
  w.Frame(6);  // past the first release's 0.1 s: its clean-up leaves the new entry
  ASSERT_TRUE(Loop().touchedObjectsDictionary.contains(0));
  EXPECT_FALSE(Loop().touchedObjectsDictionary.at(0).released);
  w.input().FingerMove(0, {1200, 700});
  w.Frame();
  EXPECT_NEAR(w.ScreenOf("Kid").x, 1200, 1);  // carried by the new touch
  w.input().FingerUp(0, {1200, 700});
  w.Frame();
  EXPECT_TRUE(c->characterIsReleased);
  w.Frame(6);  // 0.1 s after its own release
  EXPECT_FALSE(Loop().touchedObjectsDictionary.contains(0));
  EXPECT_TRUE(Loop().touchedObjectList.empty());
}

// Two fingers on the kid that end in the same frame (both lift, or the window loses its
// focus): the later of them is the last that carries it, so it is let go, not left in the air.
TEST(DragLoop, TwoFingersOnAChildThatEndInOneFrameLetItGo) {
  for (const bool focusLost : {false, true}) {
    SCOPED_TRACE(focusLost ? "focus lost" : "both lift");
    TouchWorld w;
    auto* c = w.Find("Kid")->GetComponent<CharacterBehaviour>();
    w.input().FingerDown(0, w.ScreenOf("Kid"));
    w.Frame();
    w.input().FingerDown(1, w.ScreenOf("Kid"));
    w.Frame();
    w.input().FingerMove(1, {960, 300});
    w.Frame();
    ASSERT_TRUE(c->characterIsHeld);
    if (focusLost) {
      w.input().CancelAllFingers();
    } else {
      w.input().FingerUp(0, w.ScreenOf("Kid"));
      w.input().FingerUp(1, {960, 300});
    }
    w.Frame();
    EXPECT_FALSE(c->characterIsHeld);
    EXPECT_TRUE(c->characterIsReleased);
  }
}

// Apple is 1 x 1 at (-4, 0), 108 pixels a unit; 4.5 mm is 28.3 pixels at 160 dpi.
TEST(DragLoop, ATouchBesideAPropTakesItWithinReachOfTheFingerOnTheScreen) {
  struct Case {
    float dpi;
    float pixelsFromTheEdge;
    bool taken;
  } cases[] = {
      {160, 20, true}, {160, 36, false}, {320, 36, true},  // twice the density: twice the pixels
      {0, 20, false},                                      // no density: only what is under the finger
  };
  for (const Case& c : cases) {
    TouchWorld w(1920, 1080, c.dpi);
    w.input().FingerDown(0, {w.ScreenOf("Apple").x - 54 - c.pixelsFromTheEdge, 540});
    w.Frame();
    EXPECT_EQ(w.Find("Apple")->tag == "TAG_OBJECT_MOVING", c.taken) << c.dpi << " dpi, " << c.pixelsFromTheEdge;
    EXPECT_NEAR(w.CameraX(), 0, 1e-6);
  }
}

TEST(DragLoop, AHeldObjectThatGoesAwayLeavesItsFingerHarmless) {
  TouchWorld w;
  w.input().FingerDown(0, w.ScreenOf("Apple"));
  w.Frame();
  engine::Destroy(w.Find("Apple"));
  w.Frame();
  w.input().FingerMove(0, {900, 500});
  w.Frame();
  w.input().FingerUp(0, {900, 500});
  w.Frame(8);
  EXPECT_TRUE(Loop().touchedObjectsDictionary.empty());
}

TEST(DragLoop, TheCameraXIsSavedOnceWhenTheLastFingerLifts) {
  TouchWorld w;
  w.input().FingerDown(0, w.ScreenOf("Pear"));
  w.Frame();
  w.input().FingerUp(0, w.ScreenOf("Pear"));
  w.Frame();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CAMERA_POSITION"));  // the lift-off frame still has its touch
  w.Frame();
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("CAMERA_POSITION"));
  PlayerPrefsUtils::SetCAMERA_POSITION(-7);
  w.Frame(5);
  EXPECT_EQ(PlayerPrefsUtils::CAMERA_POSITION(), -7);
}

TEST(DragLoop, EdgeFlagsFollowTheFingerAndKeepTheirValueOnAThreshold) {
  TouchWorld w;
  DragAndDropWithMultipleTouch& loop = Loop();
  CameraMovementController& cam = CameraControl();
  float right = loop.startingXPositionToSwipeCameraToRight, left = loop.startingXPositionToSwipeCameraToLeft;
  EXPECT_NEAR(right, 1920 - 1920 / 11.0, 1e-3);
  EXPECT_NEAR(left, 1920 / 11.0, 1e-3);
  struct Step {
    float x;
    bool right, left;
  } steps[] = {
      {right + 1, true, false}, {right, true, false},  {right - 1, false, false},
      {left - 1, false, true},  {left, false, true},   {left + 1, false, false},
  };
  for (const Step& s : steps) {
    engine::Touch t;
    t.position = {s.x, 500};
    loop.MoveCameraHorizontallyWithMovingObject(t);
    EXPECT_EQ(cam.isReadyToMoveRightWithObject, s.right) << s.x;
    EXPECT_EQ(cam.isReadyToMoveLeftWithObject, s.left) << s.x;
  }
}

TEST(CameraMovement, StartsAtTheSavedXWithLimitsFromTheSections) {
  EXPECT_NEAR(CameraMovementController::RightEdgeLimit(92.115f, 8.89f, 0), 83.225f, 1e-4);
  EXPECT_EQ(CameraMovementController::RightEdgeLimit(10, 12, 0), 0);  // a view wider than the row
  TouchWorld w;
  // Five sections from x 0: the view's left edge meets the first one's left edge, its
  // right edge the last one's right edge.
  EXPECT_NEAR(CameraControl().leftEdgeLimitForXPosition, -20.47 / 2 + 16.0 / 9.0 * 5.0, 1e-4);
  EXPECT_NEAR(CameraControl().rightEdgeLimitForXPosition, 20.47 * 4.5 - 16.0 / 9.0 * 5.0, 1e-4);
  // Placed without a finger, so nothing stored it; the scene going stores it, and the
  // next start reads it back.
  CameraControl().PlaceAt(12.5f);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("CAMERA_POSITION"));
  ASSERT_TRUE(w.runtime().LoadSceneNow("Touch"));
  EXPECT_NEAR(PlayerPrefsUtils::CAMERA_POSITION(), 12.5, 1e-6);
  w.Frame();
  EXPECT_NEAR(w.CameraX(), 12.5, 1e-6);
  EXPECT_NEAR(CameraControl().cameraFollowPosition.x, 12.5, 1e-6);
}

// Each end of the row comes on screen and no more, whatever the screen's shape; a row
// lined up with a wide screen's left edge keeps 0, and so does a view wider than the row.
TEST(CameraMovement, EdgeLimitsBringEachEndOfTheRowOnScreen) {
  struct Case {
    const char* what;
    float rowLeft, rowRight, h;
    float left, right;
  } cases[] = {
      {"portrait 9:16, the row lined up for a wide screen", -16.156f, 188.544f, 4.317f, -11.839f, 184.227f},
      {"4:3", -10.240f, 194.460f, 10.233f, -0.007f, 184.227f},
      {"16:9, lined up", -13.641f, 191.059f, 13.644f, 0, 177.415f},
      {"21:9, lined up", -17.905f, 186.795f, 17.908f, 0, 168.887f},
      {"a view wider than the row", -10, 10, 12, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float left = CameraMovementController::LeftEdgeLimit(c.rowLeft, c.h);
    EXPECT_NEAR(left, c.left, 1e-3);
    EXPECT_NEAR(CameraMovementController::RightEdgeLimit(c.rowRight, c.h, left), c.right, 1e-3);
  }
}

// A window made narrow, then turned upright, then wide again: the limits follow at once
// and the camera stays within them.
TEST(CameraMovement, EdgeLimitsFollowAResizedScreen) {
  TouchWorld w;
  const float rowLeft = -20.47f / 2, rowRight = 20.47f * 4.5f;
  struct Step {
    int width, height;
    float placeAt;
  } steps[] = {{1080, 1920, -1000}, {1080, 1920, 1000}, {1920, 1080, 1000}, {1920, 1080, -1000}, {1080, 1920, -1000}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height) + " at " + std::to_string(s.placeAt));
    engine::Screen::Set(s.width, s.height, 160);
    w.Frame();
    CameraControl().PlaceAt(s.placeAt);
    w.Frame();
    const float h = 5.0f * static_cast<float>(s.width) / static_cast<float>(s.height);
    if (s.placeAt < 0)
      EXPECT_NEAR(w.CameraX() - h, rowLeft, 1e-3);
    else
      EXPECT_NEAR(w.CameraX() + h, rowRight, 1e-3);
  }
  // At the right end upright, then wide: the camera comes back within the new limit.
  CameraControl().PlaceAt(1000);
  w.Frame();
  engine::Screen::Set(1920, 1080, 160);
  w.Frame();
  EXPECT_NEAR(w.CameraX(), rowRight - 5.0f * 16 / 9, 1e-3);
  EXPECT_NEAR(CameraControl().cameraFollowPosition.x, w.CameraX(), 1e-3);
}

TEST(CameraMovement, AFingerThatRestsBeforeItLiftsDoesNotFling) {
  TouchWorld w;
  w.input().FingerDown(0, {1500, 60});
  w.Frame();
  for (int i = 1; i <= 9; ++i) {
    w.input().FingerMove(0, {1500.0f - 30 * static_cast<float>(i), 60});
    w.Frame();
  }
  w.Frame();  // a rest: the swipe measures again from here
  w.input().FingerUp(0, {1200, 60});  // 330 pixels from the start, fast, but 30 from the rest
  w.Frame();
  EXPECT_FALSE(CameraControl().hasAdditionalMovement);
  float x = w.CameraX();
  w.Frame(30);
  EXPECT_NEAR(w.CameraX(), x, 1e-6);
}

// A height given with PlaceAt (the camera looking down at the bus) is kept by every way
// the controller moves the camera along the row.
TEST(CameraMovement, AHeightGivenByPlaceAtStaysThroughEdgeScrollsAndSwipes) {
  TouchWorld w;
  CameraMovementController& cam = CameraControl();
  cam.PlaceAt(10, -7.5f);
  auto y = [] { return engine::Camera::main()->gameObject()->position().y; };
  EXPECT_NEAR(w.CameraX(), 10, 1e-6);
  EXPECT_NEAR(y(), -7.5, 1e-6);
  cam.isReadyToMoveRightWithObject = true;  // an edge scroll, as while a child is carried to the edge
  w.Frame(10);
  cam.isReadyToMoveRightWithObject = false;
  EXPECT_GT(w.CameraX(), 10.1f);
  EXPECT_NEAR(y(), -7.5, 1e-6);
  const float beforeSwipe = w.CameraX();
  w.input().FingerDown(0, {1500, 60});  // a fast swipe over empty space, then its glide
  w.Frame();
  for (int i = 1; i <= 5; ++i) {
    w.input().FingerMove(0, {1500.0f - 60 * static_cast<float>(i), 60});
    w.Frame();
  }
  w.input().FingerUp(0, {1140, 60});
  w.Frame(60);
  EXPECT_GT(w.CameraX(), beforeSwipe + 1);
  EXPECT_NEAR(y(), -7.5, 1e-6);
  cam.PlaceAt(12);  // a bare x keeps the height
  EXPECT_NEAR(y(), -7.5, 1e-6);
}

// The alternate drags alone: the loop and the swipes are switched off.
struct AlternateDrag : ::testing::Test {
  TouchWorld w;
  void SetUp() override {
    Loop().SetEnabled(false);
    CameraControl().isAvailableToCameraMovement = false;
  }
  template <typename T> T* Add() {
    SceneObject* o = w.runtime().activeScene()->CreateObject(T::kTypeName);
    T* c = o->AddComponent<T>();
    w.runtime().WakeTree(*o);
    w.Frame();
    return c;
  }
};

TEST_F(AlternateDrag, MouseClickDragTakesOnlyARestingPropAndFreezesWhenFingersChange) {
  auto* drag = Add<DragAndDropWithMouseClick>();
  SceneObject* apple = w.Find("Apple");
  w.Find("Pear")->tag = "TAG_OBJECT_MOVING";
  for (const char* refused : {"Kid", "Pear"}) {
    w.input().FingerDown(0, w.ScreenOf(refused));
    w.Frame();
    EXPECT_FALSE(drag->isMouseDrag) << refused;
    w.input().FingerUp(0, w.ScreenOf(refused));
    w.Frame();
  }
  w.input().FingerDown(0, {528 + 27, 540});  // a quarter unit right of the apple's centre
  w.Frame();
  ASSERT_TRUE(drag->isMouseDrag);
  EXPECT_EQ(drag->draggableTransform, apple);
  w.input().FingerMove(0, {960 + 27, 540 - 108});
  w.Frame();
  EXPECT_NEAR(apple->position().x, 0, 1e-3);  // keeps the grip offset
  EXPECT_NEAR(apple->position().y, 1, 1e-3);
  EXPECT_NEAR(apple->position().z, 0, 1e-3);
  w.input().FingerDown(1, {100, 100});
  w.input().FingerMove(0, {1500, 800});
  w.Frame(2);
  EXPECT_NEAR(apple->position().x, 0, 1e-3);  // a second finger freezes it
  w.input().FingerUp(0, {1500, 800});
  w.Frame();
  EXPECT_FALSE(drag->isMouseDrag);
  EXPECT_TRUE(drag->offset == engine::Vector3{});
}

TEST_F(AlternateDrag, ThreeDimensionalDragMovesABoxAtItsDepth) {
  auto* drag = Add<DragAndDrop3D>();
  SceneObject* box = w.runtime().activeScene()->CreateObject("Crate");
  box->SetLocalPosition({2, -2, 3});
  box->AddComponent<engine::BoxCollider3D>();
  w.runtime().WakeTree(*box);
  w.input().FingerDown(0, w.ScreenOf("Crate"));
  w.Frame();
  ASSERT_TRUE(drag->isMouseDrag);
  EXPECT_EQ(drag->target, box);
  EXPECT_EQ(drag->hitInfo.collider, box->GetComponent<engine::BoxCollider3D>());
  w.input().FingerMove(0, {960, 540});
  w.Frame();
  EXPECT_TRUE(box->position() == (engine::Vector3{0, 0, 3}));
  w.input().FingerUp(0, {960, 540});
  w.Frame();
  EXPECT_FALSE(drag->isMouseDrag);
  w.input().FingerDown(0, {100, 100});  // a press on nothing
  w.input().FingerMove(0, {200, 200});
  w.Frame(2);
  EXPECT_FALSE(drag->isMouseDrag);
  EXPECT_TRUE(box->position() == (engine::Vector3{0, 0, 3}));
}

// 100,000 random touch events of one to five fingers, every phase, anywhere on (and a
// little off) the screen, through the drag loop on the fixture.
TEST(DragLoop, TouchMonkeyLeavesNoEntryBehind) {
  TouchWorld w;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> fingerCount(1, 5), action(0, 9), frames(0, 2);
  std::uniform_real_distribution<float> px(-50, 1970), py(-50, 1130);
  std::vector<bool> down(5, false);
  int fingers = fingerCount(rng);
  for (int events = 0; events < 100000;) {
    if (events % 500 == 0) fingers = fingerCount(rng);
    int f = std::uniform_int_distribution<int>(0, fingers - 1)(rng);
    int a = action(rng);
    Vector2 p{px(rng), py(rng)};
    if (!down[f] || a == 0) {
      w.input().FingerDown(f, p);  // also a repeated down
      down[f] = true;
    } else if (a <= 6) {
      w.input().FingerMove(f, p);
    } else if (a <= 8) {
      w.input().FingerUp(f, p);
      down[f] = false;
    } else {
      w.input().FingerCancel(f);
      down[f] = false;
    }
    ++events;
    w.Frame(frames(rng));
    if (events % 5000 == 0) {
      float x = w.CameraX();
      ASSERT_TRUE(std::isfinite(x));
      ASSERT_GE(x, CameraControl().leftEdgeLimitForXPosition - 1e-3f);
      ASSERT_LE(x, CameraControl().rightEdgeLimitForXPosition + 1e-3f);
    }
  }
  for (int f = 0; f < 5; ++f)
    if (down[f]) w.input().FingerUp(f, {960, 540});
  w.Frame(2);  // the lift-off frame, then one without touches
  EXPECT_EQ(w.input().touches().size(), 0u);
  w.Frame(6);  // 0.1 s
  EXPECT_TRUE(Loop().touchedObjectsDictionary.empty());
  EXPECT_TRUE(Loop().touchedObjectList.empty());
  EXPECT_FALSE(Loop().isSwipeObserverActive);
  for (const char* name : {"Apple", "Pear", "Bead", "Top", "Under", "Kid"}) {
    engine::Vector3 p = w.Find(name)->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << name;
  }
}

}  // namespace
