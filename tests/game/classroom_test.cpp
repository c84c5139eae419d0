// The classroom's activities: the clock and the calendar on a fixed now, the fish,
// the plants and the fruit counter, each on a small scene made here.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/animation/animator.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/storage/pref_store.h"
#include "engine/time/local_date.h"
#include "engine/tween/tween_system.h"
#include "game/props/movable_object_behaviour.h"
#include "game/rooms/classroom/aquarium_controller.h"
#include "game/rooms/classroom/calendar_controller.h"
#include "game/rooms/classroom/clock_behaviour.h"
#include "game/rooms/classroom/fruit_controller.h"
#include "game/rooms/classroom/knife_behaviour.h"
#include "game/rooms/classroom/piece_behaviour.h"
#include "game/rooms/classroom/plant_behaviour.h"
#include "game/rooms/classroom/watering_can_behaviour.h"

using namespace engine;
using game::AquariumController;
using game::CalendarController;
using game::ClockBehaviour;
using game::FruitController;
using game::KnifeBehaviour;
using game::PieceBehaviour;
using game::PlantBehaviour;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An angle as a hand shows it, in [0, 360).
float Shown(float degrees) {
  // fmod keeps the sign of its first argument, so -719.5 becomes -359.5 here and the next line
  // lifts it to 0.5.
  float a = std::fmod(degrees, 360.0f);
  return a < 0 ? a + 360 : a;
}

// A runtime with tweens and physics, the store in memory and "now" fixed.
struct Room : ::testing::Test {
  PrefStore prefs{""};
  Runtime runtime;
  TweenSystem tweens;
  // Held by pointer so that TearDown can drop the world and SetUp can build a new one on the same
  // runtime.
  std::unique_ptr<PhysicsWorld> physics;
  // Owned here only while the scene is being built. Start moves it into the runtime, and the raw
  // pointer below then still reaches the same scene.
  std::unique_ptr<Scene> pending = std::make_unique<Scene>("Main");
  Scene* scene = pending.get();

  bool tweensAdded = false;

  void SetUp() override {
    // Bound before a test builds its objects, so what they save through PlayerPrefs lands in this
    // fixture's store and can be read back from prefs.
    PlayerPrefs::Bind(&prefs);
    // Once: a case of a table set up again must not step the tweens twice a frame.
    if (!tweensAdded) runtime.AddSystem(&tweens);
    tweensAdded = true;
    physics = std::make_unique<PhysicsWorld>(runtime);
    Now(2026, 3, 15, 10, 0);
  }
  void TearDown() override {
    // The fixed time and the bound store are static and would outlast this fixture, so both are
    // cleared below, along with the physics world built in SetUp.
    physics.reset();
    LocalClock::SetFixedNow(std::nullopt);
    PlayerPrefs::Bind(nullptr);
  }
  // A fresh room for the next case of a table.
  void Again() {
    // The fixture object itself stays: runtime, tweens and prefs carry over to the next case. The
    // time goes back to SetUp's 10:00, so a case must call Now after Again, and set any saved
    // value it depends on.
    TearDown();
    SetUp();
    pending = std::make_unique<Scene>("Main");
    scene = pending.get();
  }
  // Seconds are fixed at 0, so a clock built on this time starts on a whole minute.
  static void Now(int y, int mo, int d, int h, int mi) { LocalClock::SetFixedNow(LocalDateTime{y, mo, d, h, mi, 0}); }
  // The position is local: under a parent it is an offset from that parent, not a place in the
  // world.
  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr, Vector3 at = {}) {
    SceneObject* o = scene->CreateObject(name, parent);
    o->SetLocalPosition(at);
    return o;
  }
  // Leaves pending empty, so a second Start needs a new scene put there first, as Again does. The
  // one frame run here comes on top of whatever time a test then counts with Seconds.
  void Start() {
    runtime.ActivateScene(std::move(pending));
    Frame();
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
  }
  // Rounds to the nearest whole frame, so 2.05 s is 123 frames. Plain truncation could lose a
  // frame when the float division lands just under a whole number.
  void Seconds(float s) { Frame(static_cast<int>(std::lround(s / kFrame))); }
};

// --- the clock ---

struct ClockRoom : Room {
  ClockBehaviour* clock = nullptr;
  SceneObject* hour = nullptr;
  SceneObject* minute = nullptr;

  void Build() {
    // At turns world points into touches through Camera::main(), so the scene needs a camera with
    // this tag.
    SceneObject* cam = Make("Main Camera", nullptr, {0, 0, -10});
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->orthographicSize = 5;
    SceneObject* body = Make("Clock");
    clock = body->AddComponent<ClockBehaviour>();
    hour = Make("Scorpion", body);
    minute = Make("MinuteHand", body);
    clock->scorpionTransform = hour;
    clock->minuteHandTransform = minute;
    // One unit straight above the clock's centre, the twelve o'clock direction, matching the (0,
    // 1) passed to CalculateAngle below.
    clock->forAngle = Make("ForAngle", body, {0, 1, 0});
  }
  // A touch carries a screen position, so the world point goes through the camera first. The clock
  // stands at the origin, so a point such as {1, 0, 0} reads directly as the three o'clock
  // direction.
  Touch At(TouchPhase phase, Vector3 world) {
    Touch t;
    Vector3 screen = Camera::main()->WorldToScreenPoint(world);
    t.position = {screen.x, screen.y};
    t.phase = phase;
    return t;
  }
};

TEST_F(ClockRoom, StartsAtTheFixedTime) {
  struct Case {
    // Clockwise is negative: the minute hand stands at -6 degrees a minute, the hour hand at -30
    // an hour and -0.5 a minute. 3:30 gives -(90 + 15) = -105 and -180; 23:59 gives -(690 + 29.5)
    // = -719.5 and -354.
    int h, m;
    float hour, minute;
  } cases[] = {{12, 0, 0, 0}, {0, 45, -22.5f, -270}, {3, 30, -105, -180}, {23, 59, -719.5f, -354}};
  for (const Case& c : cases) {
    Again();
    Now(2026, 3, 15, c.h, c.m);
    Build();
    Start();
    // Both sides are folded into one turn because the angles may differ by whole turns: the
    // expected -719.5 and a hand at 0.5 point the same way.
    EXPECT_NEAR(Shown(hour->localEulerAngles().z), Shown(c.hour), 1e-3) << c.h << ":" << c.m;
    EXPECT_NEAR(Shown(minute->localEulerAngles().z), Shown(c.minute), 1e-3) << c.h << ":" << c.m;
  }
}

TEST(ClockAngle, PointsTheHandAtTheFinger) {
  struct Case {
    // Angles run counterclockwise from straight up: left is 90, down 180, right 270. A finger at
    // (1, 0.1) is atan(0.1) = 5.7 degrees above the right, so 275.7, and (0.1, -1) is as far past
    // the bottom, 185.7.
    float x, y, angle;
  } cases[] = {{1, 0.1f, 275.7f}, {1, -0.1f, 264.3f}, {-1, 0.1f, 84.3f}, {0.1f, -1, 185.7f},
               {0, 1, 0},        {-1, 0, 90},        {0, -1, 180},     {1, 0, 270}};
  for (const Case& c : cases)
    EXPECT_NEAR(ClockBehaviour::CalculateAngle(0, 0, 0, 1, c.x, c.y), c.angle, 0.05f) << c.x << ", " << c.y;
  // Exactly on the centre there is no direction.
  EXPECT_TRUE(std::isnan(ClockBehaviour::CalculateAngle(0, 0, 0, 1, 0, 0)));
}

TEST_F(ClockRoom, HandsTurnOnTheirOwnAfterOneSecond) {
  Now(2026, 3, 15, 3, 0);
  Build();
  Start();
  Seconds(1);
  // Read only after the first second, so the wait before the hands start turning is not counted in
  // the 12 s measured next.
  const float m0 = minute->localEulerAngles().z, h0 = hour->localEulerAngles().z;
  Seconds(12);  // whole loops: each degree eases on the tweens' default curve
  EXPECT_NEAR(minute->localEulerAngles().z - m0, -12, 0.1f);  // 1 degree a second
  EXPECT_NEAR(hour->localEulerAngles().z - h0, -1, 0.05f);    // 1 degree in 12 s
}

TEST_F(ClockRoom, DraggedHandFollowsTheFingerAndTurnsOnFromThere) {
  Now(2026, 3, 15, 12, 0);
  Build();
  Start();
  // Past the first second, so the hands are already turning on their own when the finger takes
  // hold.
  Seconds(1.5f);
  const float hourBefore = hour->localEulerAngles().z;
  // Twelve o'clock, where the minute hand stands. A frame runs after each touch so that the
  // clock's own update sees the phases one at a time.
  clock->OnTouched(At(TouchPhase::Began, {0, 1, 0}), minute);
  Frame();
  clock->OnTouched(At(TouchPhase::Moved, {1, 0, 0}), minute);  // a quarter turn: three o'clock
  Frame();
  EXPECT_TRUE(clock->isDragging);
  EXPECT_NEAR(minute->localEulerAngles().z, 270, 0.5f);
  // The finger on the very centre leaves the hand where it was.
  clock->OnTouched(At(TouchPhase::Moved, {0, 0, 0}), minute);
  Frame();
  // CalculateAngle returns NaN for the centre. Had that reached the rotation, this check would
  // fail, because no comparison with NaN holds.
  EXPECT_NEAR(minute->localEulerAngles().z, 270, 0.5f);
  Seconds(2);  // the hour hand waits while the minute hand is held
  EXPECT_NEAR(hour->localEulerAngles().z, hourBefore, 1e-3);
  clock->OnTouched(At(TouchPhase::Ended, {1, 0, 0}), minute);
  Frame();
  EXPECT_FALSE(clock->isDragging);
  EXPECT_FALSE(clock->isGetTouch);
  EXPECT_FALSE(clock->clockTickSoundTween.IsPlaying());
  EXPECT_GE(clock->clockTickSoundIndex, 1);  // ticked while turned (0.4 s each)
  // Twelve seconds from the release take 12 degrees off the minute hand, 270 to 258, and 1 degree
  // off the hour hand, which still points near twelve.
  Seconds(12);
  EXPECT_NEAR(minute->localEulerAngles().z, 258, 0.2f);  // on from the dragged angle
  EXPECT_NEAR(hour->localEulerAngles().z - hourBefore, -1, 0.05f);  // the hour hand is not corrected
}

// A cancelled finger lets the hands go on, from where it left them for a drag, and a
// cancelled tap on the body spins nothing.
TEST_F(ClockRoom, ACancelledTouchLetsTheHandsTurnOn) {
  for (const bool drag : {true, false}) {
    SCOPED_TRACE(drag ? "drag" : "tap on the body");
    Again();
    Now(2026, 3, 15, 12, 0);
    Build();
    Start();
    Seconds(1.5f);
    // The object passed with the touch decides what it does: a hand is dragged, while the clock's
    // own object is tapped and spins on release.
    SceneObject* touched = drag ? minute : clock->gameObject();
    clock->OnTouched(At(TouchPhase::Began, {0, 1, 0}), touched);
    Frame();
    if (drag) {
      clock->OnTouched(At(TouchPhase::Moved, {1, 0, 0}), touched);
      Frame();
    }
    clock->OnTouched(At(TouchPhase::Canceled, {1, 0, 0}), touched);
    Frame();
    EXPECT_FALSE(clock->isGetTouch);
    EXPECT_FALSE(clock->isDragging);
    // An Ended touch on the body would set this on the next frame, as the spin test below shows; a
    // cancelled one must not.
    EXPECT_FALSE(clock->isRotatingRandom);
    EXPECT_FALSE(clock->clockTickSoundTween.IsPlaying());
    const float m0 = minute->localEulerAngles().z;
    // Two seconds at 1 degree a second. The tolerance leaves room for m0 being read partway
    // through an eased degree.
    Seconds(2);
    EXPECT_NEAR(minute->localEulerAngles().z - m0, -2, 0.2f);
  }
}

TEST_F(ClockRoom, TapOnTheBodySpinsBothHandsFor1point2Seconds) {
  Build();
  Start();
  Seconds(1.5f);
  SceneObject* body = clock->gameObject();
  clock->OnTouched(At(TouchPhase::Began, {0, -0.5f, 0}), body);
  Frame();
  clock->OnTouched(At(TouchPhase::Ended, {0, -0.5f, 0}), body);
  // Taken before the frame that starts the spin, so the whole turn is measured.
  const float m0 = minute->localEulerAngles().z, h0 = hour->localEulerAngles().z;
  Frame();
  EXPECT_TRUE(clock->isRotatingRandom);
  Seconds(1.2f);
  EXPECT_FALSE(clock->isRotatingRandom);
  // 1200 degrees in 1.2 s is about 16.7 a frame, so 40 allows a little over two frames of error.
  // The plain difference works because localEulerAngles keeps whole turns here. The hour hand
  // turns a twelfth as far, 100.
  EXPECT_NEAR(m0 - minute->localEulerAngles().z, 1200, 40);
  EXPECT_NEAR(h0 - hour->localEulerAngles().z, 100, 4);
  const float m1 = minute->localEulerAngles().z;
  Seconds(1);
  EXPECT_NEAR(m1 - minute->localEulerAngles().z, 1, 0.1f);  // back to 1 degree a second
}

// --- the calendar ---

struct CalendarRoom : Room {
  CalendarController* calendar = nullptr;
  TextLabel *ones = nullptr, *tens = nullptr, *weekday = nullptr, *month = nullptr, *year = nullptr;
  SceneObject* seasons = nullptr;
  SceneObject *right = nullptr, *left = nullptr, *yearArea = nullptr, *elsewhere = nullptr;

  void Build() {
    SceneObject* root = Make("Calendar");
    calendar = root->AddComponent<CalendarController>();
    auto label = [&](const char* name) { return Make(name, root)->AddComponent<TextLabel>(); };
    calendar->dayOneNumberText = ones = label("Ones");
    calendar->dayDecimalNumberText = tens = label("Tens");
    calendar->weekdayText = weekday = label("Weekday");
    calendar->monthText = month = label("Month");
    calendar->yearText = year = label("Year");
    calendar->seasonParent = seasons = Make("Seasons", root);
    // Created in the order 1 to 4, while Shown below takes the last child as the season on show.
    // The calendar therefore has to reorder these children: in March "2" must be last, in December
    // "1".
    for (const char* n : {"1", "2", "3", "4"}) Make(n, seasons);
    right = Make("CalendarRight", root);
    left = Make("CalendarLeft", root);
    yearArea = Make("CalendarYear", root);
    elsewhere = Make("CalendarRing", root);
  }
  // Sends whole touches, Began then Ended. If Began turned a page too, one tap would move two
  // steps and the expected dates would not match.
  void Tap(SceneObject* area, int times = 1) {
    Touch t;
    for (int i = 0; i < times; ++i) {
      t.phase = TouchPhase::Began;  // only the end of a touch turns a page
      calendar->OnTouched(t, area);
      t.phase = TouchPhase::Ended;
      calendar->OnTouched(t, area);
    }
  }
  // Joins the cards into one string to compare, tens and ones without a space: 5 August starts
  // with "05". Inside this fixture the name hides the free Shown for angles.
  std::string Shown() const {
    return tens->text + ones->text + " " + month->text + " " + year->text + " " + weekday->text + " " +
           seasons->GetChild(seasons->childCount() - 1)->name;
  }
};

TEST_F(CalendarRoom, ShowsTheDateInTurkishWithItsSeason) {
  struct Case {
    LocalDate today;
    std::string shown;
  } cases[] = {
      {{2026, 3, 15}, "15 Mart 2026 Pazar 2"},         {{2026, 8, 5}, "05 Ağustos 2026 Çarşamba 3"},
      {{2025, 12, 31}, "31 Aralık 2025 Çarşamba 1"},   {{2026, 10, 1}, "01 Ekim 2026 Perşembe 4"},
      {{2024, 2, 29}, "29 Şubat 2024 Perşembe 1"},
  };
  for (const Case& c : cases) {
    Again();
    // Must follow Again, whose SetUp puts the date back to 15 March 2026.
    Now(c.today.year, c.today.month, c.today.day, 9, 0);
    Build();
    Start();
    EXPECT_EQ(Shown(), c.shown);
  }
}

// The right area steps days, the left one months and the year area years, all forwards. The limit
// is the end of the fifth year after today's, and one step past it returns to today. From August
// 2026, 64 months reach December 2031 and the 65th wraps.
TEST_F(CalendarRoom, StepsDaysMonthsAndYears) {
  struct Case {
    LocalDate today;
    const char* area;
    // For the day limit, 31 December 2026 to 31 December 2031 is 5 * 365 days plus one for 29
    // February 2028, hence the + 1 in the table. One tap more would enter 2032 and wraps.
    int taps;
    LocalDate shown;
  } cases[] = {
      {{2025, 12, 31}, "right", 1, {2026, 1, 1}},  // the next year's first day
      {{2026, 1, 31}, "left", 1, {2026, 2, 28}},   // the last day of a shorter month
      {{2024, 1, 31}, "left", 1, {2024, 2, 29}},   // ... of a leap February
      {{2024, 2, 29}, "year", 1, {2025, 2, 28}},   // no 29 February next year
      {{2024, 2, 28}, "right", 1, {2024, 2, 29}},
      {{2026, 3, 15}, "year", 5, {2031, 3, 15}},   // five years on is allowed
      {{2026, 3, 15}, "year", 6, {2026, 3, 15}},   // the sixth goes back to today
      {{2026, 12, 31}, "right", 5 * 365 + 1, {2031, 12, 31}},
      {{2026, 12, 31}, "right", 5 * 365 + 2, {2026, 12, 31}},  // days wrap the same way
      {{2026, 8, 15}, "left", 5 * 12 + 4, {2031, 12, 15}},
      {{2026, 8, 15}, "left", 5 * 12 + 5, {2026, 8, 15}},      // and months
      {{2026, 3, 15}, "ring", 3, {2026, 3, 15}},   // no page for other parts
  };
  for (const Case& c : cases) {
    Again();
    Now(c.today.year, c.today.month, c.today.day, 9, 0);
    Build();
    Start();
    // Wrapped in std::string because == on two char pointers would compare addresses, not text.
    SceneObject* area = std::string(c.area) == "right"  ? right
                        : std::string(c.area) == "left" ? left
                        : std::string(c.area) == "year" ? yearArea
                                                        : elsewhere;
    Tap(area, c.taps);
    EXPECT_EQ(calendar->currentDateTime, c.shown)
        << c.today.year << "-" << c.today.month << "-" << c.today.day << " " << c.area << " x" << c.taps;
    EXPECT_EQ(year->text, std::to_string(c.shown.year));
  }
}

TEST_F(CalendarRoom, DaysOneToNineShowATensCardOfZero) {
  // July has 31 days, so the loop checks all of them within one month; the tap after the last
  // check moves on to August unchecked.
  Now(2026, 7, 1, 9, 0);
  Build();
  Start();
  for (int day = 1; day <= 31; ++day) {
    EXPECT_EQ(tens->text, std::to_string(day / 10)) << day;
    EXPECT_EQ(ones->text, std::to_string(day % 10)) << day;
    EXPECT_EQ(calendar->currentDayDecimalNumber, day > 9 ? day / 10 : 0);
    Tap(right);
  }
}

TEST(LocalDateParse, ReadsDatesAndTimesAndRefusesImpossibleOnes) {
  // Seconds may be left out and read as 0; a date with no time, as on the next line, reads as
  // midnight.
  EXPECT_EQ(LocalClock::Parse("2026-03-15T03:30"), (LocalDateTime{2026, 3, 15, 3, 30, 0}));
  EXPECT_EQ(LocalClock::Parse("2024-02-29"), (LocalDateTime{2024, 2, 29, 0, 0, 0}));
  EXPECT_EQ(LocalClock::Parse("2026-12-31T23:59:58"), (LocalDateTime{2026, 12, 31, 23, 59, 58}));
  // Besides impossible dates and times, the form is strict: a one-digit month, a space for the T,
  // an hour without minutes, a letter among the digits and a trailing Z are all refused.
  for (const char* bad : {"", "2026-02-29", "2026-13-01", "2026-04-31", "2026-03-15T24:00", "2026-03-15T10:60",
                          "2026-3-15", "2026-03-15 10:00", "2026-03-15T10", "20x6-03-15", "2026-03-15T10:00:00Z"})
    EXPECT_FALSE(LocalClock::Parse(bad)) << bad;
}

// --- the aquarium ---

struct AquariumRoom : Room {
  AquariumController* aquarium = nullptr;
  SceneObject *fish1 = nullptr, *fish2 = nullptr, *fish3 = nullptr;

  void Build() {
    SceneObject* tank = Make("Aquarium");
    aquarium = tank->AddComponent<AquariumController>();
    // The markers are 8 units apart and the fish start midway, so a first leg is 4 units and the
    // later ones 8.
    aquarium->aquariumLeftBorderPos = Make("Left", tank, {-4, 0, 0});
    aquarium->aquariumRightBorderPos = Make("Right", tank, {4, 0, 0});
    aquarium->fish1 = fish1 = Make("Fish1", tank, {0, 0, 0});
    aquarium->fish2 = fish2 = Make("Fish2", tank, {0, 0, 0});
    aquarium->fish3 = fish3 = Make("Fish3", tank, {0, 0, 0});
    fish2->SetLocalScale({-1, 1, 1});  // faces left, where it swims first
  }
};

TEST_F(AquariumRoom, FishSwimLegsAtTheirSpeedsAndTurnAtTheMarkers) {
  Build();
  Start();
  // fish1: 4 units at 1.2 a second to the right, then 8-unit legs.
  Seconds(4 / 1.2f - 0.1f);
  // After 3.23 s fish1 has swum about 3.9 of its 4 units, so it has not turned yet; the next check
  // falls just after the turn at 3.33 s.
  EXPECT_LT(fish1->localPosition().x, 4);
  EXPECT_EQ(fish1->localScale().x, 1);
  Seconds(0.2f);
  EXPECT_EQ(fish1->localScale().x, -1);  // turned about at the right marker
  // Brings the total to 9.9 s, just short of the second turn at 4 / 1.2 + 8 / 1.2 = 10 s. The 0.2
  // s after it crosses that turn.
  Seconds(8 / 1.2f - 0.2f);
  EXPECT_GT(fish1->localPosition().x, -4);
  EXPECT_EQ(fish1->localScale().x, -1);
  Seconds(0.2f);
  EXPECT_EQ(fish1->localScale().x, 1);  // and again at the left one
  EXPECT_NEAR(fish1->localPosition().x, -4 + 1.2f * 0.1f, 0.1f);
  // fish2 went left at 1.0 (4 s), fish3 right at 0.75 (5.33 s).
  EXPECT_EQ(fish2->localScale().x, -1 * -1);
  // At 10.1 s fish3 is 4.77 s past its turn and has swum 0.75 * 4.77 = 3.58 units back, so it
  // should be near x = 0.42.
  EXPECT_NEAR(fish3->localPosition().x, 4 - 0.75f * (4 / 1.2f + 8 / 1.2f + 0.1f - 4 / 0.75f), 0.1f);
}

TEST_F(AquariumRoom, FeedingStopsEveryFishHeadUpEvenOnItsFirstSwim) {
  Build();
  Start();
  // One second is well inside the first legs, which take 3.33 s for fish1 and 4 s for fish2, so
  // the pause catches both before any turn.
  Seconds(1);
  const float x1 = fish1->localPosition().x, x2 = fish2->localPosition().x;
  aquarium->PauseFishMovements();
  Seconds(1);
  EXPECT_FLOAT_EQ(fish1->localPosition().x, x1);
  EXPECT_FLOAT_EQ(fish2->localPosition().x, x2);
  EXPECT_NEAR(fish1->localEulerAngles().z, 35, 1e-3);   // facing right (+1)
  // 325 is 360 - 35. The mirrored fish needs the opposite tilt, since turning it by +35 would
  // point its head down.
  EXPECT_NEAR(fish2->localEulerAngles().z, 325, 1e-3);  // facing left (-1)
  aquarium->ResumeFishMovements();
  Seconds(1);
  // The swim goes on from where it stopped: one second adds 1.2 units to x1 instead of starting
  // the leg again.
  EXPECT_NEAR(fish1->localPosition().x, x1 + 1.2f, 0.05f);
  EXPECT_NEAR(Shown(fish1->localEulerAngles().z), 0, 1e-3);
  EXPECT_NEAR(Shown(fish2->localEulerAngles().z), 0, 1e-3);
}

// --- a plant ---

struct PlantRoom : Room {
  PlantBehaviour* plant = nullptr;
  std::vector<SpriteRenderer*> stages;
  SceneObject* can = nullptr;
  SceneObject* spout = nullptr;

  // The sensor's name is the front part of the saved key, so "Plant1" keeps its stage under
  // "Plant1PLANT_LAST_SPRITE_NUMBER".
  void Build(const std::string& sensorName = "Plant1") {
    SceneObject* pot = Make("PottedPlant1", nullptr, {0, 0, 0});
    SceneObject* sensor = Make(sensorName, pot);
    sensor->layer = 2;
    sensor->AddComponent<BoxCollider2D>()->isTrigger = true;
    plant = sensor->AddComponent<PlantBehaviour>();
    // Build runs once for each case of a table, so pointers into the previous scene must go first.
    stages.clear();
    for (int i = 0; i < 4; ++i) stages.push_back(Make("Stage" + std::to_string(i), sensor)->AddComponent<SpriteRenderer>());
    plant->plantSpriteList = stages;
    // The can, far away: its body first, then the spout sensor.
    can = Make("WateringCan", nullptr, {20, 0, 0});
    can->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    // Has to stay the can's first child: the tests read the tilt and the body collider through
    // can->GetChild(0).
    Make("Body", can)->AddComponent<BoxCollider2D>();
    spout = Make("watering", can);
    spout->AddComponent<BoxCollider2D>()->isTrigger = true;
    spout->AddComponent<game::WateringCanBehaviour>();
  }
  // Gives the index of the one enabled stage, or -1 if none is. A second enabled stage fails the
  // check inside the loop, because shown is no longer -1 by then.
  int ShownStage() const {
    int shown = -1;
    for (size_t i = 0; i < stages.size(); ++i)
      if (stages[i]->enabled()) {
        EXPECT_EQ(shown, -1) << "two stages shown";
        shown = static_cast<int>(i);
      }
    return shown;
  }
  void Over(bool over) {
    can->SetPosition(over ? Vector3{0, 0, 0} : Vector3{20, 0, 0});
    Frame(2);  // a physics step reports the contact
  }
};

TEST_F(PlantRoom, WateredFor2SecondsGrowsOneStageRoundTheCycleAndSavesIt) {
  // Saved before Build so that the plant finds it when it starts. From stage 2 the waterings then
  // give 3, 0 and 1, round past the last of the four.
  prefs.SetInt("Plant1PLANT_LAST_SPRITE_NUMBER", 2);
  Build();
  Start();
  EXPECT_EQ(ShownStage(), 2);
  for (int expected : {3, 0, 1}) {
    Over(true);
    // The tilt may still be on its way here, so anything from upright to the full 40 degrees
    // passes, in either direction.
    EXPECT_NEAR(Shown(can->GetChild(0)->localEulerAngles().z), 0, 40.01f);
    Seconds(2.05f);
    EXPECT_EQ(ShownStage(), expected);
    EXPECT_EQ(prefs.GetInt("Plant1PLANT_LAST_SPRITE_NUMBER", -1), expected);
    // Longer than another 2 s wait, with the can still over the plant: the next stage needs the
    // can to leave and come back.
    Seconds(3);  // one watering gives one stage
    EXPECT_EQ(ShownStage(), expected);
    Over(false);
  }
}

TEST_F(PlantRoom, LeavingAt1point9SecondsStartsAFreshWait) {
  Build();
  Start();
  Over(true);
  Seconds(1.9f);
  Over(false);
  Over(true);
  Seconds(1.9f);
  // The two frames inside Over add about 0.03 s, so the second visit stands at 1.93 s at most,
  // still short of 2. The next 0.15 s carries it past.
  EXPECT_EQ(ShownStage(), 0);  // 1.9 s twice is no 2 s
  Seconds(0.15f);
  EXPECT_EQ(ShownStage(), 1);
}

TEST_F(PlantRoom, TheCanTipsWhileOverAPlantAndRightsItselfAfter) {
  Build();
  Start();
  auto* body = can->GetChild(0)->GetComponent<BoxCollider2D>();
  Over(true);
  Seconds(0.3f);
  EXPECT_NEAR(can->GetChild(0)->localEulerAngles().z, 40, 1e-3);
  // The body's collider is off while the can is tipped and must come back once it is upright, as
  // the end of this test checks.
  EXPECT_FALSE(body->enabled());
  Over(false);
  Seconds(0.3f);
  EXPECT_NEAR(Shown(can->GetChild(0)->localEulerAngles().z), 0, 1e-3);
  EXPECT_TRUE(body->enabled());
}

TEST_F(PlantRoom, AnImpossibleSavedStageShowsTheFirst) {
  // 4 is the first index past the four stages and -1 the first below them. The store outlives
  // Again, so each case overwrites the last one's value.
  for (int saved : {4, -1, 1000}) {
    Again();
    prefs.SetInt("Plant1PLANT_LAST_SPRITE_NUMBER", saved);
    Build();
    Start();
    EXPECT_EQ(ShownStage(), 0) << saved;
  }
}

// --- the fruit counter ---

struct FruitRoom : Room {
  FruitController* fruits = nullptr;
  std::vector<SceneObject*> whole;
  SceneObject* plate = nullptr;
  SceneObject* table = nullptr;

  void Build() {
    table = Make("Table");
    // The plate stands away from the table's origin, so a fruit's local place means something
    // different under each of them. Bringing a fruit back takes both the right parent and the
    // right local position.
    plate = Make("Plate", table, {1, 1, 0});
    fruits = Make("Fruits")->AddComponent<FruitController>();
    whole.clear();
    for (int i = 0; i < 3; ++i) {
      SceneObject* f = Make("Fruit" + std::to_string(i), plate, {0.3f * static_cast<float>(i), 0.2f, 0});
      f->AddComponent<game::MovableObjectBehaviour>();
      whole.push_back(f);
    }
    fruits->fruits = whole;
  }
  // A fruit cut away from its place, as the knife leaves it.
  void Cut(int i, SceneObject* on) {
    whole[static_cast<size_t>(i)]->SetParent(on, true);
    whole[static_cast<size_t>(i)]->SetActive(false);
  }
};

TEST_F(FruitRoom, TwelveSlicesBringEveryFruitBackToItsPlace) {
  // The counter is static and shared by the whole test process, so a test has to clear what an
  // earlier one left.
  FruitController::pieceNumber = 0;
  Build();
  Start();
  Cut(0, table);  // cut on the table, away from the plate
  Cut(1, plate);
  // Each call counts one eaten slice. Eleven leave the fruits hidden; the twelfth brings them back
  // and sets the count to 0.
  for (int i = 0; i < 11; ++i) fruits->UpdateFruitsToDefault();
  EXPECT_FALSE(whole[0]->activeSelf());
  EXPECT_EQ(FruitController::pieceNumber, 11);
  fruits->UpdateFruitsToDefault();
  EXPECT_EQ(FruitController::pieceNumber, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(whole[static_cast<size_t>(i)]->activeSelf()) << i;
    EXPECT_EQ(whole[static_cast<size_t>(i)]->parent(), plate) << i;
    EXPECT_TRUE(whole[static_cast<size_t>(i)]->localPosition() == (Vector3{0.3f * static_cast<float>(i), 0.2f, 0})) << i;
  }
}

TEST_F(FruitRoom, TheCountOutlivesASceneLoad) {
  FruitController::pieceNumber = 0;
  Build();
  Start();
  for (int i = 0; i < 5; ++i) fruits->UpdateFruitsToDefault();
  // The scene again in the same app: a new controller, the same count.
  pending = std::make_unique<Scene>("Main");
  // There is no Again here, as the static count and the store have to survive the change of scene.
  scene = pending.get();
  Build();
  Start();
  Cut(2, plate);
  // 5 from the first scene and 6 here make 11, one short. The next call restores the fruit, while
  // a count begun afresh would only stand at 7.
  for (int i = 0; i < 6; ++i) fruits->UpdateFruitsToDefault();
  EXPECT_FALSE(whole[2]->activeSelf());
  fruits->UpdateFruitsToDefault();
  EXPECT_TRUE(whole[2]->activeSelf());
  EXPECT_EQ(FruitController::pieceNumber, 0);
}

// The fruit corner with its knife and two slices of each fruit, hidden till a cut.
struct CuttingRoom : FruitRoom {
  KnifeBehaviour* knife = nullptr;
  std::vector<SceneObject*> slices;  // two a fruit, in fruit order

  void BuildWithSlices() {
    Build();
    SceneObject* pieces = Make("Pieces", table);
    // Refilled in fruit order, so the slices of fruit i sit at 2 * i and 2 * i + 1; slices[2] is
    // Fruit1Piece1.
    slices.clear();
    for (int i = 0; i < 3; ++i)
      for (int k = 1; k <= 2; ++k) {
        // Saved states are keyed by object name, so a rebuilt scene has to use the same names to
        // find them again.
        SceneObject* slice = Make("Fruit" + std::to_string(i) + "Piece" + std::to_string(k), pieces);
        slice->AddComponent<game::MovableObjectBehaviour>();
        slice->AddComponent<PieceBehaviour>();
        slice->SetActive(false);
        slices.push_back(slice);
      }
    knife = Make("Knife", table)->AddComponent<KnifeBehaviour>();
    knife->fruits = whole;
    knife->piecesParent = pieces;
  }
  // Fruit i off its place, cut.
  void CutFruit(int i) {
    SceneObject* f = whole[static_cast<size_t>(i)];
    // Only the position changes, not the parent: Fruit1 goes from x 0.3 to 2.3 on the plate, and
    // the knife's check then cuts it.
    f->SetLocalPosition(f->localPosition() + Vector3{2, 0, 0});
    knife->CheckPlateHasFruitAndSlice();
  }
  // A slice let go at a child's head.
  void Eat(SceneObject* slice) {
    auto* piece = slice->GetComponent<PieceBehaviour>();
    // Set by hand in place of a physics contact; OnReleased then treats the slice as eaten and
    // counts it.
    piece->isCollideWithMouth = true;
    piece->OnReleased();
  }
  // The app closed and opened again on the same store: a new scene, the count of the
  // last process gone with it.
  void Restart() {
    // Static data would outlive a change of scene inside one test process, so it is zeroed by
    // hand. A count seen after Start must then have come from the store.
    FruitController::pieceNumber = 0;
    pending = std::make_unique<Scene>("Main");
    scene = pending.get();
    BuildWithSlices();
    Start();
  }
  std::vector<bool> SlicesShown() const {
    std::vector<bool> shown;
    for (SceneObject* s : slices) shown.push_back(s->activeSelf());
    return shown;
  }
};

TEST_F(CuttingRoom, ARestartFindsTheCutFruitTheSlicesAndTheCountAsLeft) {
  FruitController::pieceNumber = 0;
  BuildWithSlices();
  Start();
  CutFruit(1);
  Eat(slices[2]);
  Restart();
  EXPECT_TRUE(whole[0]->activeSelf());
  EXPECT_FALSE(whole[1]->activeSelf());
  EXPECT_TRUE(whole[2]->activeSelf());
  // Cutting fruit 1 showed slices 2 and 3, and slice 2 was eaten, so only index 3 is left.
  EXPECT_EQ(SlicesShown(), (std::vector<bool>{false, false, false, true, false, false}));
  EXPECT_EQ(FruitController::pieceNumber, 1);
  // Eleven more bring the fruits back, and a restart after that keeps them shown.
  for (int i = 0; i < 11; ++i) fruits->UpdateFruitsToDefault();
  // The restored count of 1 and eleven more make twelve, so the fruits came back and the count
  // returned to 0 before this restart.
  Restart();
  EXPECT_TRUE(whole[1]->activeSelf());
  EXPECT_EQ(FruitController::pieceNumber, 0);
  // The slice nobody ate is still out: bringing the fruits back does not hide it.
  EXPECT_EQ(SlicesShown(), (std::vector<bool>{false, false, false, true, false, false}));
}

TEST_F(CuttingRoom, ABadSavedFruitCornerStartsAsBuilt) {
  struct Case {
    const char* what;
    int count;
    const char* states;
    // A saved count is kept only below 12, where the fruits would already have come back, and not
    // below 0. It is judged apart from the states, so 4 survives beside states that cannot be
    // read.
    int counted;
  } cases[] = {
      {"a count past the restore", 12, "{}", 0},
      {"a negative count", -3, "{}", 0},
      {"unreadable states", 4, "{\"Fruit0\": fal", 4},
      {"states of things gone", 2, "{\"Apple\": false, \"Fruit0\": true}", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Again();
    FruitController::pieceNumber = 0;
    // Written before BuildWithSlices and Start, since the saved corner is read while the scene
    // comes up.
    prefs.SetInt("FRUIT_PIECE_NUMBER", c.count);
    prefs.SetString("FRUIT_STATES", c.states);
    BuildWithSlices();
    Start();
    EXPECT_EQ(FruitController::pieceNumber, c.counted);
    for (SceneObject* f : whole) EXPECT_TRUE(f->activeSelf()) << f->name;
    EXPECT_EQ(SlicesShown(), std::vector<bool>(6, false));
  }
}

}  // namespace
