/*
 * Checks the tween system from curve values up to the lifetime of handles, targets and owners. A
 * test starts a tween on an object or through a getter and setter, then advances time in one of
 * two ways: Step feeds the system directly, and Frames runs the whole runtime, which is needed
 * when the time scale or destruction matters. Results are read from the object, from callback
 * counters and from the returned handle. Several tests change tweens from inside their own
 * callbacks, when the system is in the middle of its update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A component whose callbacks write into itself, so a call after its death is a use after free.
struct Listener : ComponentBase<Listener> {
  static constexpr const char* kTypeName = "Listener";
  int updates = 0, steps = 0, completes = 0;
  // Static, so it can still be read after the listener it counted for has been freed.
  static inline int total = 0;
  void Hit(int& n) {
    // Writes to the member first, so a call on a dead listener touches freed memory and a memory
    // checker can report it.
    ++n;
    ++total;
  }
};

struct TweenFixture : ::testing::Test {
  Runtime runtime;
  TweenSystem tweens;
  Scene* scene = nullptr;
  int updates = 0, steps = 0, completes = 0;

  void SetUp() override {
    auto s = std::make_unique<Scene>("Tweens");
    scene = s.get();
    runtime.ActivateScene(std::move(s));
    runtime.AddSystem(&tweens);
    Listener::total = 0;
  }
  // The system is declared after the runtime and is destroyed before it, so it has to be taken out
  // while both still exist.
  void TearDown() override { runtime.RemoveSystem(&tweens); }

  SceneObject* Obj(Vector3 at = {}) {
    // Created without a parent, so its local and world placement are the same.
    SceneObject* o = scene->CreateObject("o");
    o->SetLocalPosition(at);
    return o;
  }
  Tween Count(Tween t) {
    // There is one callback of each kind per tween. A test that later sets its own OnUpdate
    // replaces this one and has to count updates itself.
    return t.OnUpdate([this] { ++updates; }).OnStepComplete([this] { ++steps; }).OnComplete([this] { ++completes; });
  }
  void Step(float dt, int n = 1) {
    // Gives both clocks the same dt and bypasses the runtime, so the time scale has no effect and
    // destroyed objects are not freed.
    for (int i = 0; i < n; ++i) tweens.Update(dt, dt);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
  }
};

// --- curves ---

TEST(TweenEase, CurvesMatchTheirFormulas) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Worked out by hand from the usual closed forms, overshoot 1.70158.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},   {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.75f, 1.0996818f}, {Ease::OutBounce, 0.2f, 0.3025f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},
  };
  // For example OutBack at 0.5: 1 + 2.70158 * (-0.5)^3 + 1.70158 * (-0.5)^2 = 1 - 0.3376975 +
  // 0.425395 = 1.0876975. OutBounce at 0.2 is in its first arc: 7.5625 * 0.04 = 0.3025.
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
  // Walks the enum by number, so its values must run from 0 to kEaseCount - 1 without a gap. Each
  // curve has to start at 0, end at 1 and survive the trip through its name.
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6f) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6f) << EaseName(e);
    Ease parsed = Ease::Linear;
    EXPECT_TRUE(ParseEase(EaseName(e), parsed));
    EXPECT_EQ(parsed, e);
  }
  // A name that is not known must leave the output as it was, so the caller's default holds.
  Ease untouched = Ease::InQuad;
  EXPECT_FALSE(ParseEase("OutElastic", untouched));
  EXPECT_EQ(untouched, Ease::InQuad);
}

// --- shapes of a tween ---

TEST_F(TweenFixture, DefaultCurveIsOutQuadAndTheEndIsExact) {
  SceneObject* o = Obj();
  // OutQuad at half time gives 1 - 0.5^2 = 0.75, hence 7.5 of the 10 units after the first step.
  Tween t = Count(tweens.LocalMove(o, {10, 0, 0}, 1.0f));
  Step(0.5f);
  ExpectNear(o->localPosition(), {7.5f, 0, 0});
  EXPECT_TRUE(t.IsActive());
  Step(0.5f);
  // Compared exactly: the last step has to land on the target, with no rounding left over.
  EXPECT_EQ(o->localPosition().x, 10.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(completes, 1);
  // A finished tween must not report its completion again when time goes on.
  Step(0.5f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenFixture, Loops) {
  struct Case {
    const char* name;
    LoopType type;
    int loops;
    Ease ease;
    float at1_25, end;  // value after 1.25 s, after the last loop
  };
  // At 1.25 s the second loop is a quarter done. Restart gives 2.5 again; incremental adds the
  // finished loop, 10 + 2.5; the yoyo row gives 10 * (1 - 0.25^2) = 9.375. An even number of yoyo
  // loops ends at the start value, an odd one at the target.
  const Case cases[] = {
      {"restart", LoopType::Restart, 2, Ease::Linear, 2.5f, 10},
      // The way back mirrors the curve in time: at 1.25 s it stands where the way out stood at 0.75 s.
      {"yoyo", LoopType::Yoyo, 2, Ease::OutQuad, 9.375f, 0},
      {"yoyo odd", LoopType::Yoyo, 3, Ease::Linear, 7.5f, 10},
      {"incremental", LoopType::Incremental, 3, Ease::Linear, 12.5f, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Obj();
    steps = completes = 0;
    Tween t = Count(tweens.LocalMoveX(o, 10, 1.0f).SetLoops(c.loops, c.type).SetEase(c.ease));
    // A quarter second is exact in binary, so no rounding moves a loop's end into the neighbouring
    // step.
    Step(0.25f, 5);
    EXPECT_NEAR(o->localPosition().x, c.at1_25, 1e-4f);
    EXPECT_EQ(t.completedLoops(), 1);
    // This adds one second per loop to the 1.25 s already spent, so time runs well past the end;
    // the value and the callback counts must not overshoot with it.
    Step(0.25f, 4 * c.loops);
    EXPECT_EQ(o->localPosition().x, c.end);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenFixture, EndlessIncrementalRotationKeepsUpWithAHugeTimeScale) {
  // A clock hand: 1 degree a second, sped up a thousand times.
  SceneObject* hand = Obj();
  hand->SetLocalEulerAngles({0, 0, 90});
  // One loop goes from 90 to 89 and each further loop begins where the last one ended, so the hand
  // never jumps back.
  Tween t = tweens.LocalRotate(hand, {0, 0, 89}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental)
                .OnStepComplete([this] { ++steps; });
  Step(0.5f);
  EXPECT_NEAR(hand->localEulerAngles().z, 89.5f, 1e-4f);
  t.SetTimeScale(1000);
  // One frame at 1000 times the speed is 16.67 s of the tween's time, from 0.5 s to about 17.17 s.
  // A single step has to close 17 loops and move the hand by the full 16.67 degrees.
  Step(kFrame);
  EXPECT_NEAR(hand->localEulerAngles().z, 89.5f - 1000 * kFrame, 1e-2f);
  EXPECT_EQ(steps, 17);  // loops end at 1, 2, ... 17 s of its time
  EXPECT_TRUE(t.IsPlaying());
}

TEST_F(TweenFixture, RotationModes) {
  struct Case {
    const char* name;
    RotateMode mode;
    float fromZ, givenZ, midZ, endZ;
  };
  // Shortest from 350 to 10 goes up by 20 and passes 360 halfway, then ends on the 10 it was
  // given, not on 370. Full goes straight through the numbers, with 180 in the middle. Add treats
  // the value as a change: 30 - 720 = -690, with -330 halfway.
  const Case cases[] = {
      {"shortest crosses zero", RotateMode::Shortest, 350, 10, 360, 10},
      {"shortest the other way", RotateMode::Shortest, 10, 350, 0, 350},
      {"full takes the long way", RotateMode::Full, 350, 10, 180, 10},
      {"add turns whole turns", RotateMode::Add, 30, -720, -330, -690},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = Obj();
    o->SetLocalEulerAngles({0, 0, c.fromZ});
    tweens.LocalRotate(o, {0, 0, c.givenZ}, 1.0f, c.mode).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(o->localEulerAngles().z, c.midZ, 1e-3f);
    Step(0.5f);
    EXPECT_NEAR(o->localEulerAngles().z, c.endZ, 1e-3f);
  }
  // World rotation under a turned parent.
  SceneObject* parent = Obj();
  parent->SetLocalEulerAngles({0, 0, 90});
  SceneObject* child = scene->CreateObject("child", parent);
  // The target angle is in world space, so under a parent turned by 90 the child's local angle has
  // to end at 10.
  tweens.Rotate(child, {0, 0, 100}, 1.0f);
  Step(1.0f);
  EXPECT_NEAR(child->eulerAngles().z, 100, 1e-3f);
  EXPECT_NEAR(child->localEulerAngles().z, 10, 1e-3f);
}

TEST_F(TweenFixture, PunchSwingsAndEndsExactlyAtItsStart) {
  struct Case {
    float duration;
    bool swingsBack;  // 10 swings a second: 0.2 s makes two segments, out and home
  };
  for (Case c : {Case{0.2f, false}, Case{1.0f, true}}) {
    SCOPED_TRACE(c.duration);
    SceneObject* o = Obj({2, 3, 0});
    Tween t = tweens.PunchPosition(o, {0, 1, 0}, c.duration, 10, 1.0f);
    float high = -1e9f, low = 1e9f;
    while (t.IsActive()) {
      // Quarter frames sample the swing finely enough to come within 0.02 of its top at 3 + 1 = 4.
      Step(kFrame / 4);
      high = std::max(high, o->localPosition().y);
      low = std::min(low, o->localPosition().y);
      EXPECT_EQ(o->localPosition().x, 2.0f);
    }
    EXPECT_NEAR(high, 4.0f, 0.02f);
    // With only two segments the object goes out and home and never dips below its start at 3. The
    // longer punch has to swing at least 0.1 past it on the other side.
    EXPECT_EQ(low < 2.9f, c.swingsBack);
    EXPECT_EQ(o->localPosition().x, 2.0f);
    EXPECT_EQ(o->localPosition().y, 3.0f);
  }
}

TEST_F(TweenFixture, SpeedBasedDurationIsDistanceOverSpeedFromWhereItStarts) {
  SceneObject* o = Obj({1, 1, 0});
  // Once the tween is speed based, the 10 means units per second and not seconds.
  Tween t = Count(tweens.LocalMove(o, {3, 5, 0}, 10.0f).SetSpeedBased().SetDelay(0.1f));
  EXPECT_EQ(t.duration(), 0.0f);  // unknown until the start
  o->SetLocalPosition({0, 1, 0});  // moved during the delay: 5 units to go
  // Six frames use up the 0.1 s delay. From (0, 1) to (3, 5) is 5 units, and at 10 units a second
  // that takes 0.5 s, or 30 more frames. Measured at creation from (1, 1), the distance would have
  // been about 4.47.
  Frames(6);
  EXPECT_NEAR(t.duration(), 0.5f, 1e-6f);
  Frames(29);
  EXPECT_EQ(completes, 0);
  Frames(1);
  EXPECT_EQ(completes, 1);
  ExpectNear(o->localPosition(), {3, 5, 0});
}

TEST_F(TweenFixture, DelayWaitsAndStartValuesAreReadAfterIt) {
  SceneObject* o = Obj();
  Count(tweens.LocalMoveX(o, 10, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear));
  Step(0.25f);
  o->SetLocalPosition({4, 0, 0});
  Step(0.2f);
  EXPECT_EQ(o->localPosition().x, 4.0f);
  // Updates are not reported while the delay is still running.
  EXPECT_EQ(updates, 0);
  Step(0.55f);  // 0.05 s left of the delay, 0.5 s of the tween
  // The start value is the 4 set during the delay: 4 + (10 - 4) * 0.5 = 7. A start read at
  // creation would give 5.
  EXPECT_NEAR(o->localPosition().x, 7.0f, 1e-4f);
}

TEST_F(TweenFixture, FromRelativeAndOneAxis) {
  SceneObject* a = Obj({5, 7, 0});
  a->SetLocalScale({2, 2, 2});
  tweens.Scale(a, 1.0f, 0.5f).From(0.0f).SetDelay(0.2f);
  ExpectNear(a->localScale(), {0, 0, 0});  // at once, not after the delay
  // A relative target is an offset from the start value, so x ends at 5 - 2 = 3.
  tweens.LocalMoveX(a, -2, 0.5f).SetRelative();
  Step(0.1f);
  a->SetLocalPosition({a->localPosition().x, 9, 0});  // y is not the tween's
  // Together with the 0.1 s before, this covers the scale tween's 0.2 s delay and its 0.5 s run.
  Step(0.6f);
  ExpectNear(a->localScale(), {1, 1, 1});
  ExpectNear(a->localPosition(), {3, 9, 0});
}

TEST_F(TweenFixture, ValueTweensDriveTheirSetters) {
  SceneObject* holder = Obj();
  Color color{1, 1, 1, 1};
  Vector2 size{1, 1};
  // The holder is not what gets changed here; it is the object these tweens live with and the key
  // that IsTweening and Kill find them by.
  tweens.ColorTo([&] { return color; }, [&](Color c) { color = c; }, Color{1, 1, 1, 0}, 1.0f, holder)
      .SetEase(Ease::Linear);
  tweens.Vector2To([&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{3, 5}, 1.0f, holder)
      .SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_NEAR(color.a, 0.5f, 1e-5f);
  EXPECT_NEAR(color.r, 1.0f, 1e-5f);
  EXPECT_NEAR(size.x, 2.0f, 1e-5f);
  EXPECT_NEAR(size.y, 3.0f, 1e-5f);
  EXPECT_TRUE(tweens.IsTweening(holder));
  // Returns how many tweens it ended. The true makes them jump to their end values first, so alpha
  // reads 0 and not the 0.5 of the half-way point.
  EXPECT_EQ(tweens.Kill(holder, true), 2);
  EXPECT_EQ(color.a, 0.0f);
  EXPECT_EQ(size.x, 3.0f);
  EXPECT_FALSE(tweens.IsTweening(holder));
}

TEST_F(TweenFixture, PauseAndPlay) {
  SceneObject* o = Obj();
  Tween t = tweens.LocalMoveX(o, 10, 1.0f).SetEase(Ease::Linear);
  Step(0.25f);
  t.Pause();
  // A full second passes while the tween is paused and must not count: after Play it goes on from
  // 2.5 and reaches 5.
  Step(0.25f, 4);
  EXPECT_NEAR(o->localPosition().x, 2.5f, 1e-5f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Step(0.25f);
  EXPECT_NEAR(o->localPosition().x, 5.0f, 1e-5f);
  EXPECT_TRUE(t.IsPlaying());
}

// --- time ---

TEST_F(TweenFixture, TimeScaleIndependence) {
  SceneObject* scaled = Obj();
  SceneObject* real = Obj();
  SceneObject* fast = Obj();
  tweens.LocalMoveX(scaled, 1, 1.0f).SetEase(Ease::Linear);
  // SetUpdate(true) puts this tween on real time, which the global scale does not slow down.
  tweens.LocalMoveX(real, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  tweens.LocalMoveX(fast, 1, 1.0f).SetEase(Ease::Linear).SetTimeScale(2);
  Time::SetTimeScale(0.5f);
  // Thirty frames are 0.5 s of real time and 0.25 s of scaled time; the tween with its own factor
  // of 2 makes 0.5 s out of the scaled 0.25 s.
  Frames(30);
  EXPECT_NEAR(scaled->localPosition().x, 0.25f, 1e-4f);
  EXPECT_NEAR(real->localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(fast->localPosition().x, 0.5f, 1e-4f);
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(scaled->localPosition().x, 0.25f, 1e-4f);
  EXPECT_EQ(real->localPosition().x, 1.0f);
  // The scale is set through a static call and not on this fixture's runtime, so it goes back to 1
  // before the test ends.
  Time::SetTimeScale(1);
}

TEST_F(TweenFixture, DelayedCallRunsOnItsFrame) {
  SceneObject* o = Obj();
  int calls = 0;
  tweens.DelayedCall(0.5f, [&] { ++calls; }, o);
  tweens.DelayedCall(0.5f, [&] { ++calls; }, o).SetUpdate(true);
  Time::SetTimeScale(0.5f);
  // At half speed, 29 frames are about 0.483 s real and 0.242 s scaled, so neither call is due.
  // The real-time one falls due on frame 30, the scaled one on frame 60.
  Frames(29);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);  // the real-time one
  Frames(30);
  EXPECT_EQ(calls, 2);
  Time::SetTimeScale(1);
}

TEST_F(TweenFixture, ZeroDurationFinishesOnTheNextStepWithEachCallbackOnce) {
  SceneObject* o = Obj();
  float value = 0;
  auto get = [&] { return value; };
  auto set = [&](float v) { value = v; };
  struct Case {
    const char* name;
    // A function, so that each tween is made inside the loop after the counters are reset, and not
    // while the table is built.
    std::function<Tween()> make;
  };
  // The endless row must end after a single loop, since loops without length would never use up a
  // step's time. The speed row gets its zero duration from a distance of zero divided by 5.
  const Case cases[] = {
      {"move", [&] { return tweens.LocalMove(o, {1, 2, 3}, 0); }},
      {"endless", [&] { return tweens.LocalMove(o, {1, 2, 3}, 0).SetLoops(-1, LoopType::Yoyo); }},
      {"speed, no distance", [&] { return tweens.LocalMove(o, o->localPosition(), 5).SetSpeedBased(); }},
      {"float", [&] { return tweens.FloatTo(get, set, 7, 0, o); }},
      {"call", [&] { return tweens.DelayedCall(0, [] {}, o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    updates = steps = completes = 0;
    Tween t = Count(c.make());
    EXPECT_EQ(completes, 0);  // never inside the call that made it
    Step(kFrame);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(t.IsActive());
    Step(kFrame, 3);
    EXPECT_EQ(completes + steps + updates, 3);
  }
  ExpectNear(o->localPosition(), {1, 2, 3});
  EXPECT_EQ(value, 7.0f);
}

// --- ownership and safety ---

TEST_F(TweenFixture, KilledOrOrphanedTweensCallNothing) {
  struct Case {
    const char* name;
    bool ownerOnTarget, destroyTarget, destroyOwner, kill, killByTarget;
    // The move's update and the fade's setter hit the listener once per frame. Destroying the
    // owner leaves both running for that last frame, so 2; destroying the target stops the move at
    // once and leaves 1 for the fade. The delayed call is not due yet.
    int callsInDeathFrame;  // the destroyed live until that frame ends
  };
  const Case cases[] = {
      {"killed", false, false, false, true, false, 0},
      {"killed by target and owner", false, false, false, false, true, 0},
      {"target destroyed", true, true, false, false, false, 1},  // the move stops at once, the fade not
      {"owner destroyed", false, false, true, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* target = Obj();
    // On the target, the listener dies together with it; on an object of its own, either can die
    // alone.
    Listener* owner = (c.ownerOnTarget ? target : Obj())->AddComponent<Listener>();
    // Tied to both a target and an owner, so the end of either one must end the tween.
    Tween move = tweens.LocalMoveX(target, 10, 0.5f).SetOwner(owner).SetLoops(2)
                     .OnUpdate([owner] { owner->Hit(owner->updates); })
                     .OnStepComplete([owner] { owner->Hit(owner->steps); })
                     .OnComplete([owner] { owner->Hit(owner->completes); });
    Tween call = tweens.DelayedCall(0.5f, [owner] { owner->Hit(owner->completes); }, owner);
    Tween fade = tweens.FloatTo([] { return 0.0f; }, [owner](float) { owner->Hit(owner->updates); }, 1, 0.5f, owner);
    Tween scale = tweens.Scale(target, 2.0f, 0.5f);  // bound to the target only
    Frames(3);
    // Hits from the three warm-up frames are dropped, so the total counts only what comes after
    // the kill or destruction.
    Listener::total = 0;
    const float sx = target->localScale().x;
    if (c.kill) {
      move.Kill();
      call.Kill();
      fade.Kill();
      scale.Kill();
    }
    if (c.killByTarget) {
      // The target finds the move and the scale. The owner then finds only the call and the fade,
      // because the move it also owns is already dead and is not counted twice.
      EXPECT_EQ(tweens.Kill(target), 2);
      EXPECT_EQ(tweens.Kill(owner), 2);
    }
    if (c.destroyTarget) runtime.Destroy(target);
    if (c.destroyOwner) runtime.Destroy(owner);
    Frames(1);
    EXPECT_EQ(Listener::total, c.callsInDeathFrame);
    // The destroyed target was freed at the end of the last frame, so it must not be read here.
    const float x = c.destroyTarget ? 0 : target->localPosition().x;
    Frames(60);
    EXPECT_EQ(Listener::total, c.callsInDeathFrame);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(call.IsActive());
    EXPECT_FALSE(fade.IsActive());
    if (!c.destroyTarget) {
      EXPECT_EQ(target->localPosition().x, x);
      // The scale tween has no tie to the owner, so it runs to 2 when only the owner dies; in the
      // two kill cases it stays where it stopped.
      EXPECT_EQ(target->localScale().x, c.destroyOwner ? 2.0f : sx);
    }
  }
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenFixture, DestroyedTargetStopsInTheFrameItIsMarked) {
  SceneObject* o = Obj();
  Tween t = Count(tweens.LocalMoveX(o, 10, 1.0f));
  Frames(2);
  const int seen = updates;
  runtime.Destroy(o);  // still in memory until the frame ends
  EXPECT_FALSE(t.IsActive());
  // A target that is marked for destruction is refused for new tweens too, and the caller gets an
  // inactive handle.
  EXPECT_FALSE(tweens.Move(o, {1, 1, 1}, 1).IsActive());
  Frames(1);
  EXPECT_EQ(updates, seen);
}

TEST_F(TweenFixture, CallbacksMayKillAndStartTweens) {
  SceneObject* o = Obj();
  SceneObject* other = Obj();

  // Kills itself from its update, like a glide that meets a limit.
  Tween glide;
  // The callback captures the handle by reference because glide gets its value only after this
  // whole chain has returned. It replaces the counter set by Count, so it counts updates itself.
  glide = Count(tweens.LocalMoveX(o, 10, 1.0f).SetEase(Ease::Linear)).OnUpdate([&] {
    ++updates;
    if (o->localPosition().x > 4.9f) glide.Kill();
  });
  // Kills another tween, that then writes nothing more.
  Tween victim = tweens.LocalMoveX(other, 10, 1.0f).SetEase(Ease::Linear);
  // Made after victim, so in the step at 0.5 s victim first writes 5 and is then killed, and stays
  // there.
  tweens.DelayedCall(0.5f, [&] { victim.Kill(); }, o);
  // Glide reaches 2.5, then 5, which passes its limit of 4.9. Without the kill the four steps
  // would take it to 10 and complete it.
  Step(0.25f, 4);
  EXPECT_NEAR(o->localPosition().x, 5.0f, 1e-4f);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(glide.IsActive());
  EXPECT_NEAR(other->localPosition().x, 5.0f, 1e-4f);
  EXPECT_FALSE(victim.IsActive());

  // Completes itself from its update: OnComplete once.
  completes = 0;
  Tween self;
  // Complete runs while the system is still updating this very tween, so the step that goes on
  // afterwards must not complete it a second time.
  self = Count(tweens.LocalMoveY(o, 3, 1.0f)).OnUpdate([&] { self.Complete(); });
  Step(0.1f, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(o->localPosition().y, 3.0f);

  // Chains from its completion, and makes enough tweens from its updates to move the storage.
  int chained = 0;
  bool made = false;
  tweens.LocalMoveX(o, 0, 0.1f)
      .OnUpdate([&] {
        // Only the first update makes the batch. The 500 new tweens can make the storage grow and
        // move while this callback, which is kept in it, is still running.
        if (std::exchange(made, true)) return;
        for (int i = 0; i < 500; ++i) tweens.DelayedCall(0.05f, [&] { ++chained; }, o);
      })
      .OnComplete([&] { tweens.LocalMoveX(o, 1, 0.1f).SetEase(Ease::Linear); });
  Step(0.1f);
  EXPECT_EQ(o->localPosition().x, 0.0f);
  EXPECT_EQ(chained, 0);  // new tweens take their first step next time
  // The delayed calls are due after the first 0.05 s, and the chained move needs both steps to get
  // from 0 to 1.
  Step(0.05f, 2);
  EXPECT_EQ(chained, 500);
  EXPECT_EQ(o->localPosition().x, 1.0f);

  // Made and completed inside a callback, by a setter that makes more tweens.
  int sets = 0;
  // The inner tween is completed by hand before it has taken a step, and its setter adds a hundred
  // tweens during that call. The setter must run once, and neither the inner nor the outer tween
  // may remain in the count of 100.
  tweens.DelayedCall(0, [&] {
    tweens.FloatTo([] { return 0.0f; }, [&](float) {
      for (int i = 0; i < 100; ++i) tweens.DelayedCall(1, [] {}, o);
      ++sets;
    }, 1, 1, o).Complete();
  }, o);
  Step(kFrame);
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(tweens.activeCount(), 100);
  tweens.KillAll();

  // Replaces its own callback while it runs, then still reads what it captured.
  std::vector<int> seen;
  Tween swap;
  // The first step runs this lambda, which installs its successor and only then reads mine, so the
  // old one must live until it returns. The vectors sit on the heap, where a read after free can
  // be detected. The second step runs the successor, giving 7 and then 8.
  swap = tweens.LocalMoveY(o, 0, 1.0f).OnUpdate([&, mine = std::vector<int>(64, 7)] {
    swap.OnUpdate([&, other = std::vector<int>(64, 8)] { seen.push_back(other[63]); });
    seen.push_back(mine[63]);
  });
  Step(0.1f, 2);
  EXPECT_EQ(seen, (std::vector<int>{7, 8}));
}

TEST_F(TweenFixture, HandlesStaySafeAfterTheirTweenAndTheirSystem) {
  SceneObject* o = Obj();
  Tween done = tweens.LocalMoveX(o, 1, 0.1f);
  Step(0.1f);
  EXPECT_FALSE(done.IsActive());
  Tween next = tweens.LocalMoveX(o, 2, 1.0f);  // reuses the slot
  // The old handle points at a slot that now belongs to next, so each call through it has to
  // notice the change and do nothing. If one got through, next would be killed or paused.
  done.Kill();
  done.SetEase(Ease::Linear).SetLoops(3).Pause();
  EXPECT_TRUE(next.IsPlaying());
  EXPECT_FALSE(done == next);

  // Of two tweens on one value, the newer writes last, also from a reused slot.
  Tween older = tweens.LocalMoveZ(o, 5, 1.0f);
  next.Kill();
  Step(0);  // frees next's slot
  // This tween takes the freed slot, which comes before the slot of older. Writing in slot order
  // would let older win and leave 5, so the order has to follow age.
  tweens.LocalMoveZ(o, -5, 1.0f);
  Step(1.0f);
  EXPECT_EQ(o->localPosition().z, -5.0f);
  EXPECT_FALSE(older.IsActive());

  Tween orphan;
  {
    TweenSystem gone;
    orphan = gone.LocalMoveX(o, 3, 1.0f);
    EXPECT_TRUE(orphan.IsActive());
  }
  // The system behind the handle is gone by now, so even a kill that asks for completion must find
  // that out without touching it.
  orphan.Kill(true);
  EXPECT_FALSE(orphan.IsActive());
  // A handle that never had a tween answers with zero.
  EXPECT_EQ(Tween().duration(), 0.0f);
}

TEST_F(TweenFixture, FacadeReachesTheNewestSystem) {
  SceneObject* o = Obj();
  EXPECT_EQ(Tweens::system(), &tweens);
  // The static call names no system, so it has to find this fixture's system by itself; the 30
  // frames below are exactly its 0.5 s.
  Tween t = Tweens::LocalMoveX(o, 4, 0.5f);
  Frames(30);
  EXPECT_EQ(o->localPosition().x, 4.0f);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenFixture, BadInputIsLoggedAndHarmless) {
  SceneObject* o = Obj();
  Log::SetCapture(true);
  struct Case {
    const char* name;
    std::function<Tween()> make;
    // A missing target, owner or setter leaves nothing to run and gives an inactive handle. A bad
    // number or a late delay is only warned about, and the tween goes on.
    bool active;
  };
  // The cast on the null owner picks the Component overload, since a bare nullptr would not say
  // which kind of owner is meant.
  const Case cases[] = {
      {"no target", [&] { return tweens.LocalMove(nullptr, {}, 1); }, false},
      {"negative duration", [&] { return tweens.LocalMove(o, {1, 0, 0}, -1); }, true},
      {"not a number", [&] { return tweens.LocalMove(o, {1, 0, 0}, std::nanf("")); }, true},
      {"no owner", [&] { return tweens.DelayedCall(1, [] {}, static_cast<Component*>(nullptr)); }, false},
      {"no setter", [&] { return tweens.FloatTo([] { return 0.0f; }, nullptr, 1, 1, o); }, false},
      {"bad time scale", [&] { return tweens.LocalMove(o, {1, 0, 0}, 1).SetTimeScale(-3); }, true},
      {"late delay", [&] {
         Tween t = tweens.LocalMove(o, {1, 0, 0}, 1);
         // The first step starts the tween, after which a delay comes too late.
         Step(0.1f);
         return t.SetDelay(2);
       }, true},
      {"bad punch", [&] { return tweens.PunchPosition(o, {0, 1, 0}, 1, 0, 7); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tween t = c.make();
    EXPECT_EQ(t.IsActive(), c.active);
    EXPECT_NE(Log::TakeCaptured().find("[warning]"), std::string::npos);
    // Runs what was made from the bad input, so that trouble which shows only during an update is
    // caught as well.
    Step(1.0f, 2);
  }
  Log::SetCapture(false);
}

// Uses no fixture, so no tween system exists while it runs.
TEST(TweenFacade, WithoutASystemLogsAndGivesAnEmptyHandle) {
  Log::SetCapture(true);
  SceneObject o;
  // The chained setters have to accept the empty handle and drop what they are given; a completion
  // callback that ran would fail the test.
  Tween t = Tweens::LocalMoveX(&o, 1, 1).SetEase(Ease::Linear).OnComplete([] { FAIL(); });
  EXPECT_FALSE(t.IsActive());
  EXPECT_NE(Log::TakeCaptured().find("no tween system"), std::string::npos);
  Log::SetCapture(false);
}

}  // namespace
