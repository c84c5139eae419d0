/*
 * Checks how animator controllers are parsed from JSON, bound to a figure's child objects and
 * played. In a runtime frame the animation system steps the animators after Update and before
 * LateUpdate: time advances, transitions are taken, events go to receivers, and the pose is
 * written to transforms, sprites and active flags. Some tests call Advance directly to choose the
 * step without a frame. Log capture is global state, so the fixtures switch it on in SetUp and off
 * in TearDown, and tests empty it before they count messages.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/animation_bindings.h"
#include "engine/animation/animation_event_receiver.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_library.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/render_bindings.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Eight steps make a second, so Frames(4) is half a second of animation.
constexpr float kStep = 0.125f;  // exact in binary, so clip times land on keys

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Counts the lines that contain `part`, not its occurrences, so a name repeated within one message
// still counts once.
int CountLines(const std::string& log, std::string_view part) {
  int n = 0;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) ++n;
  return n;
}

// Hears the events whose names start with "On" and writes them into the test's list.
struct EventLog : ComponentBase<EventLog>, AnimationEventReceiver {
  static constexpr const char* kTypeName = "EventLog";
  // Not owned. It must point to a list before the first event arrives; MakeFigure sets it to the
  // fixture's `events`.
  std::vector<std::string>* heard = nullptr;
  // Optional. It runs after the name is recorded, so a test can destroy, switch off or rebind the
  // figure in the middle of a delivery and still see which event set that off.
  std::function<void(std::string_view)> then;
  // The result says whether the event was heard. The name is copied into the list, since a
  // string_view does not keep its text alive.
  bool OnAnimationEvent(std::string_view name) override {
    if (!name.starts_with("On")) return false;
    heard->push_back(std::string(name));
    if (then) then(name);
    return true;
  }
};

// Sets the wave going in Update and looks at the arm in LateUpdate of the same frame.
struct FrameProbe : ComponentBase<FrameProbe> {
  static constexpr const char* kTypeName = "FrameProbe";
  Animator* animator = nullptr;
  SceneObject* arm = nullptr;
  // No pose gives -1, so a LateUpdate that never ran is told apart from an arm that did not turn.
  float seen = -1;
  // Sets the trigger again in each frame, which is harmless here because the test runs a single
  // one.
  void Update() override { animator->SetTrigger("TRIGGER_WAVE"); }
  void LateUpdate() override { seen = arm->localEulerAngles().z; }
};

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The figure of tests/data/animators/sample.json: Kid with Body, Arm/Hand, Mouth (a
// sprite) and Crumbs (switched off), animated by one Animator.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetCapture(true);
    auto s = std::make_unique<Scene>("Animation");
    // The raw pointer is taken before the next line moves the scene's ownership to the runtime.
    scene = s.get();
    runtime.ActivateScene(std::move(s));
    kid = MakeFigure("Kid", library.Get("sample"));
    animator = kid->GetComponent<Animator>();
  }
  void TearDown() override { Log::SetCapture(false); }

  // The children, the receiver and the controller are all in place before the Animator is
  // attached, because its curves find their objects by child path. The root is returned unowned;
  // the scene keeps it.
  SceneObject* MakeFigure(const std::string& name, AnimatorControllerPtr controller) {
    SceneObject* root = scene->CreateObject(name);
    scene->CreateObject("Body", root);
    SceneObject* arm = scene->CreateObject("Arm", root);
    // The position here and the z scale of 3 below are deliberately not defaults: a clip that
    // reset what it does not animate, or restored to zero or one, would be caught.
    arm->SetLocalPosition({0.4f, 0.8f, 0});
    scene->CreateObject("Hand", arm)->SetLocalScale({1, 1, 3});
    scene->CreateObject("Mouth", root)->AddComponent<SpriteRenderer>()->sprite = "mouth_smile";
    scene->CreateObject("Crumbs", root)->SetActive(false);
    auto log = std::make_unique<EventLog>();
    log->heard = &events;
    root->AttachComponent(std::move(log));
    auto a = std::make_unique<Animator>();
    a->controller = std::move(controller);
    root->AttachComponent(std::move(a));
    return root;
  }

  // Dereferences at once, so the path has to name an existing child of `kid`.
  SceneObject& At(std::string_view path) { return *kid->Find(path); }
  void Frames(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) runtime.Frame(dt);
  }
  // Fails the test with the parser's message and returns null when the text is broken. `file` is
  // the name that later messages about this controller carry.
  static AnimatorControllerPtr FromText(const std::string& text, const std::string& file = "inline.json") {
    std::string error;
    AnimatorControllerPtr c = AnimatorController::Parse(text, "inline", file, error);
    EXPECT_NE(c, nullptr) << error;
    return c;
  }

  // Declared before the animation system, which holds on to it; members are destroyed in reverse
  // order, so the runtime outlives the system.
  Runtime runtime;
  AnimationSystem animation{runtime};
  AnimatorLibrary library{SCHOOL_TEST_DATA};
  Scene* scene = nullptr;
  SceneObject* kid = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> events;
};

// --- the main path ---

TEST_F(AnimatorTest, TriggerPlaysItsClipAndTheClipEndLeadsBack) {
  ASSERT_TRUE(animator->IsInState("Idle"));
  animator->SetTrigger("TRIGGER_WAVE");
  // A trigger reads as true from the moment it is set until a transition takes it, which happens
  // at the next step.
  EXPECT_TRUE(animator->GetBool("TRIGGER_WAVE"));

  Frames(1);
  EXPECT_TRUE(animator->IsInState("Wave"));
  EXPECT_FALSE(animator->GetBool("TRIGGER_WAVE")) << "taken, so consumed";
  // The arm turns from 0 to 90 degrees in the first half second, so 0.125 s gives 90 * 0.125 / 0.5
  // = 22.5.
  EXPECT_NEAR(At("Arm").localEulerAngles().z, 22.5f, 1e-4f);
  ExpectNear(At("Arm/Hand").localScale(), {1.125f, 1.25f, 3});  // [x, y] keys leave z alone
  EXPECT_EQ(events, (std::vector<std::string>{"OnWaveStart"}));

  Frames(6);  // 0.875 s in
  EXPECT_TRUE(animator->IsInState("Wave"));
  // The same angle on the way down: 0.875 s is 0.125 s before the arm is back at 0, at the end of
  // the 1 s clip.
  EXPECT_NEAR(At("Arm").localEulerAngles().z, 22.5f, 1e-4f);

  Frames(1);  // the end of the clip
  EXPECT_TRUE(animator->IsInState("Idle"));
  // Eight steps of 0.125 s end exactly with the clip, so no time is left over to spend in Idle.
  EXPECT_DOUBLE_EQ(animator->stateTime(), 0.0);
  EXPECT_EQ(events, (std::vector<std::string>{"OnWaveStart", "OnWaveEnd"}));
  // What only the wave animates is back where the scene put it.
  EXPECT_NEAR(At("Arm").localEulerAngles().z, 0, 1e-4f);
  ExpectNear(At("Arm").localPosition(), {0.4f, 0.8f, 0});
  ExpectNear(At("Arm/Hand").localScale(), {1, 1, 3});

  // Two more seconds, in which a trigger that was not used up would start a second wave.
  Frames(16);
  EXPECT_TRUE(animator->IsInState("Idle")) << "one trigger, one wave";
  EXPECT_EQ(std::count(events.begin(), events.end(), "OnWaveStart"), 1);
}

TEST_F(AnimatorTest, KeyFramesInterpolateLinearlyAndHoldAtTheEnds) {
  struct Case {
    const char* state;
    bool sit;
    float time;
    const char* path;  // "" is the figure itself
    AnimatedProperty property;
    Vector3 expected;
  };
  // Idle is a loop of two seconds that rises by 0.1 in the first: 0.5 s gives 0.05, and 3.0 s is
  // 1.0 s into the second pass, at the top.
  const Case cases[] = {
      {"Wave", false, 0.0f, "Arm", AnimatedProperty::LocalEulerAngles, {0, 0, 0}},
      {"Wave", false, 0.25f, "Arm", AnimatedProperty::LocalEulerAngles, {0, 0, 45}},
      {"Wave", false, 0.5f, "Arm", AnimatedProperty::LocalEulerAngles, {0, 0, 90}},
      {"Wave", false, 0.75f, "Arm", AnimatedProperty::LocalEulerAngles, {0, 0, 45}},
      {"Wave", false, 0.25f, "Arm/Hand", AnimatedProperty::LocalScale, {1.25f, 1.5f, 3}},
      {"Wave", false, 0.5f, "Arm/Hand", AnimatedProperty::LocalScale, {1.5f, 2, 3}},
      {"Idle", false, 0.5f, "Body", AnimatedProperty::LocalPosition, {0, 0.05f, 0}},
      {"Idle", false, 1.5f, "Body", AnimatedProperty::LocalPosition, {0, 0.05f, 0}},
      {"Idle", false, 2.5f, "Body", AnimatedProperty::LocalPosition, {0, 0.05f, 0}},  // second pass
      {"Idle", false, 3.0f, "Body", AnimatedProperty::LocalPosition, {0, 0.1f, 0}},
      {"Sit", true, 0.25f, "", AnimatedProperty::LocalScale, {1, 0.875f, 1}},
      {"Sit", true, 2.0f, "", AnimatedProperty::LocalScale, {1, 0.75f, 1}},  // not looping: holds its end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time) + " on \"" + c.path + "\"");
    // Set before Play, and to match the state: with BOOL_SIT true any state leads to Sit, and with
    // it false Sit leads back to Idle, so a mismatch would leave the state during Advance.
    animator->SetBool("BOOL_SIT", c.sit);
    animator->Play(c.state);
    animator->Advance(c.time);
    ASSERT_TRUE(animator->IsInState(c.state));
    // An empty path points at its terminating zero, which is false, and so selects the figure
    // itself.
    SceneObject& o = *c.path ? At(c.path) : *kid;
    Vector3 v = c.property == AnimatedProperty::LocalPosition    ? o.localPosition()
                : c.property == AnimatedProperty::LocalScale     ? o.localScale()
                                                                 : o.localEulerAngles();
    ExpectNear(v, c.expected);
  }
}

TEST_F(AnimatorTest, BoolsDriveStatesAndAnyStateDoesNotRestartItsTarget) {
  EXPECT_TRUE(animator->GetBool("BOOL_HAPPY")) << "declared default";
  EXPECT_FALSE(animator->GetBool("BOOL_SIT"));
  animator->SetTrigger("TRIGGER_WAVE");
  Frames(2);
  ASSERT_TRUE(animator->IsInState("Wave"));

  animator->SetBool("BOOL_SIT", true);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Sit")) << "from any state, mid-clip";
  // The transition is taken at the start of the step, so the whole step counts as time in Sit.
  EXPECT_DOUBLE_EQ(animator->stateTime(), kStep);
  EXPECT_NEAR(At("Arm").localEulerAngles().z, 0, 1e-4f) << "the wave's pose is undone";
  Frames(1);
  // The any-state transition still holds here, as BOOL_SIT stays true. Entering Sit again would
  // put the time back to one step.
  EXPECT_DOUBLE_EQ(animator->stateTime(), 2 * kStep) << "still true, yet not entered again";

  animator->SetBool("BOOL_SIT", false);
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
  // Sit had been squashing the figure's height; leaving the state gives the scale of the scene
  // back.
  ExpectNear(kid->localScale(), {1, 1, 1});
}

// An animator resting in a state for many frames still hears each new parameter value
// at its next step.
TEST_F(AnimatorTest, AWriteAfterLongRestIsTakenAtTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> write;
    const char* state;
  };
  const Case cases[] = {
      {"trigger", [](Animator& a) { a.SetTrigger("TRIGGER_WAVE"); }, "Wave"},
      {"bool", [](Animator& a) { a.SetBool("BOOL_SIT", true); }, "Sit"},
      {"trigger reset, then set",
       [](Animator& a) {
         // The reset must cancel the first set without blocking the second, so the trigger is
         // pending when the step comes.
         a.SetTrigger("TRIGGER_EAT");
         a.ResetTrigger("TRIGGER_EAT");
         a.SetTrigger("TRIGGER_EAT");
       },
       "Eat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the "bool" case: with BOOL_SIT still true the next round could not come to rest in
    // Idle.
    animator->SetBool("BOOL_SIT", false);
    // 7.5 seconds without a write, long enough for an animator to settle before the parameter
    // changes.
    Frames(60);
    ASSERT_TRUE(animator->IsInState("Idle"));
    c.write(*animator);
    Frames(1);
    EXPECT_TRUE(animator->IsInState(c.state));
    // Lets the wave or the meal play out, so that the next case does not begin in the middle of a
    // clip.
    Frames(60);
  }
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionTakesItAndFiresOnce) {
  animator->SetBool("BOOL_SIT", true);
  Frames(1);
  animator->SetTrigger("TRIGGER_EAT");
  // A trigger is a flag and not a counter, so setting it again while it is pending adds nothing.
  animator->SetTrigger("TRIGGER_EAT");
  Frames(4);
  EXPECT_TRUE(animator->IsInState("Sit")) << "no way from Sit uses it";
  // Sit has no transition on this trigger, so it stays pending over any number of steps.
  EXPECT_TRUE(animator->GetBool("TRIGGER_EAT"));

  animator->SetBool("BOOL_SIT", false);
  Frames(1);  // Sit -> Idle -> Eat in one step
  EXPECT_TRUE(animator->IsInState("Eat"));
  // Idle is only passed through and uses no time, so Eat receives the whole step.
  EXPECT_DOUBLE_EQ(animator->stateTime(), kStep);
  EXPECT_FALSE(animator->GetBool("TRIGGER_EAT"));
  // Three steps finish the half-second meal, 0.125 + 3 * 0.125 = 0.5; the other sixteen leave two
  // seconds in which a second meal would show.
  Frames(3 + 16);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(std::count(events.begin(), events.end(), "OnChew"), 1) << "set twice, eaten once";

  animator->SetTrigger("TRIGGER_WAVE");
  animator->ResetTrigger("TRIGGER_WAVE");
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, SpriteAndActiveKeysWriteWhenTheKeyInForceChanges) {
  SpriteRenderer* mouth = At("Mouth").GetComponent<SpriteRenderer>();
  animator->SetTrigger("TRIGGER_EAT");
  Frames(1);  // 0.125
  EXPECT_EQ(mouth->sprite.name, "mouth_open");
  EXPECT_TRUE(At("Crumbs").activeSelf());
  Frames(1);  // 0.25
  EXPECT_EQ(mouth->sprite.name, "mouth_closed");
  mouth->sprite = "mouth_game";  // set by game code while the same key holds
  Frames(1);  // 0.375
  // A sprite is written when another key comes into force, not at every step, so the sprite set by
  // game code lasts as long as the key does. Curves on transforms behave otherwise, see
  // AHeldValueIsWrittenBackAfterAnyOtherWrite.
  EXPECT_EQ(mouth->sprite.name, "mouth_game");
  EXPECT_FALSE(At("Crumbs").activeSelf());
  Frames(1);  // 0.5: the end, back to Idle
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(mouth->sprite.name, "mouth_smile") << "back to the scene's sprite";
  EXPECT_FALSE(At("Crumbs").activeSelf());
}

TEST_F(AnimatorTest, StepsAfterUpdateAndBeforeLateUpdate) {
  FrameProbe* probe = kid->AddComponent<FrameProbe>();
  probe->animator = animator;
  probe->arm = &At("Arm");
  // One frame covers the whole chain: Update sets the trigger, the animation step enters Wave and
  // poses the arm, and LateUpdate reads 22.5. A step before Update or after LateUpdate would leave
  // 0 to be read.
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Wave"));
  EXPECT_NEAR(probe->seen, 22.5f, 1e-4f);
}

// Far out of view an animator leaves its transforms as they are, and nothing else of it
// changes: time, transitions, events, sprite and active keys go on. Back in view, or
// posed at once for a picture after a jump of the view, it shows its pose of the moment.
// Without culling, or without a camera, it poses as ever.
TEST_F(AnimatorTest, FarOutOfViewOnlyTheTransformsWait) {
  // The screen's shape decides how wide the view is: a half height of 5 at 1280 by 720 gives 10 *
  // 16 / 9, about 17.8 units.
  Screen::Set(1280, 720, 96);
  SceneObject* camObject = scene->CreateObject("Main Camera");
  camObject->tag = "MainCamera";
  camObject->AddComponent<Camera>()->orthographicSize = 5;  // 17.8 units wide: culled 17.8 from its centre
  SceneObject* twin = MakeFigure("Twin", library.Get("sample"));  // in view while the camera is at 0
  Animator* twinAnimator = twin->GetComponent<Animator>();
  kid->SetLocalPosition({100, 0, 0});
  animation.SetCullOutOfView(true);
  SceneObject& arm = At("Arm");
  auto both = [&](const char* trigger) {
    animator->SetTrigger(trigger);
    twinAnimator->SetTrigger(trigger);
  };
  auto waveAngle = [&] {  // the wave's keys: 0, 90 at 0.5 s, 0 at 1 s
    const double t = animator->stateTime();
    return static_cast<float>(t < 0.5 ? 180 * t : 180 * (1 - t));
  };

  both("TRIGGER_WAVE");
  Frames(1);
  EXPECT_NEAR(twin->Find("Arm")->localEulerAngles().z, 22.5f, 1e-4f);
  EXPECT_NEAR(arm.localEulerAngles().z, 0, 1e-4f) << "out of view: not turned";
  // The one is `kid`, 100 units away; the twin at the origin is in view.
  EXPECT_EQ(animation.culledCount(), 1u);
  EXPECT_EQ(std::count(events.begin(), events.end(), "OnWaveStart"), 2) << "both heard the wave begin";

  // Half a view beyond the edge still poses: a scrolling view reaches it before it shows.
  camObject->SetLocalPosition({100 - 8.9f - 8, 0, 0});
  // The camera now stands at 83.1, so the figure is 16.9 units from its centre: outside the
  // visible half width of 8.9 but within the culling distance of 17.8.
  Frames(1);
  EXPECT_NEAR(arm.localEulerAngles().z, waveAngle(), 1e-4f);
  // Two steps in is 0.25 s, so the pose catches up with the clock at 45 degrees; it does not
  // resume from where the arm was left.
  EXPECT_NEAR(arm.localEulerAngles().z, 45, 1e-4f);

  camObject->SetLocalPosition({0, 0, 0});
  // The wave stood at 0.25 s, so seven steps carry it past its end at 1 s and both figures into
  // Idle before the meal starts.
  Frames(7);
  both("TRIGGER_EAT");
  Frames(2);
  {
    SCOPED_TRACE("eating far away: the keys go on");
    EXPECT_TRUE(animator->IsInState("Eat"));
    // Compared with the twin's time, which was stepped in view throughout: culling must not slow,
    // skip or round the clock.
    EXPECT_DOUBLE_EQ(animator->stateTime(), twinAnimator->stateTime());
    EXPECT_EQ(At("Mouth").GetComponent<SpriteRenderer>()->sprite.name,
              twin->Find("Mouth")->GetComponent<SpriteRenderer>()->sprite.name);
    EXPECT_EQ(At("Crumbs").activeSelf(), twin->Find("Crumbs")->activeSelf());
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnWaveEnd"), 2);
  }

  // Breathing again; the view jumps to it between steps, and a picture drawn now asks
  // for its pose first: the breath the twin, seen all along, shows.
  Frames(7);
  ASSERT_TRUE(animator->IsInState("Idle"));
  camObject->SetLocalPosition({100, 0, 0});
  // Writes the pose for the current time without advancing it, so the comparison with the twin
  // below is of the same moment.
  animation.PoseInView();
  EXPECT_EQ(animation.culledCount(), 0u);
  EXPECT_GT(At("Body").localPosition().y, 0);
  EXPECT_FLOAT_EQ(At("Body").localPosition().y, twin->Find("Body")->localPosition().y);

  struct Case {
    const char* what;
    std::function<void()> set;
  };
  const Case uncut[] = {
      {"culling off", [&] { animation.SetCullOutOfView(false); }},
      {"no camera", [&] { animation.SetCullOutOfView(true), camObject->SetActive(false); }},
  };
  for (const Case& k : uncut) {
    SCOPED_TRACE(k.what);
    // The camera is back at the origin, where the figure would be culled if culling were on and a
    // camera active. That makes the count of 0 below mean something.
    camObject->SetLocalPosition({0, 0, 0});
    k.set();
    both("TRIGGER_WAVE");
    Frames(1);
    EXPECT_EQ(animation.culledCount(), 0u);
    EXPECT_NEAR(arm.localEulerAngles().z, 22.5f, 1e-4f);
    // Nine steps in all since the trigger finish the wave, so the next case starts from Idle with
    // the arm down.
    Frames(8);
  }
}

// Out of view, a step that only moves time leaves the same bits in it as a whole step
// does, and sprite keys still change on the step they fall in, whatever the steps.
TEST_F(AnimatorTest, FarOutOfViewTimeAndKeysKeepStepWithATwinInView) {
  Screen::Set(1280, 720, 96);
  SceneObject* camObject = scene->CreateObject("Main Camera");
  camObject->tag = "MainCamera";
  camObject->AddComponent<Camera>()->orthographicSize = 5;
  AnimatorControllerPtr c = FromText(R"({
    "states": [{"name": "Blink", "clip": "blink"}],
    "clips": {"blink": {"length": 1.3, "loop": true,
      "curves": [{"path": "Arm", "property": "localEulerAngles", "keys": [[0, 0], [1.3, 30]]}],
      "sprites": [{"path": "Mouth", "keys": [[0, "mouth_open"], [0.4, "mouth_closed"], [0.45, "mouth_smile"]]}]}}
  })");
  // Assigned without Rebind; the animator binds to the new controller at its next step.
  animator->controller = c;
  SceneObject* twin = MakeFigure("Twin", c);
  kid->SetLocalPosition({100, 0, 0});
  animation.SetCullOutOfView(true);
  // The mix has tiny steps, a step of zero, and steps of 0.3 and 0.4 that jump over both the 0.4
  // and 0.45 s sprite keys at some points. Eight of them add up to about 0.82 s, so 240 run
  // through the 1.3 s loop more than eighteen times.
  const float steps[] = {1.0f / 60, 0.05f, 0.001f, 0.4f, 1.0f / 30, 0.3f, 0.0f, 1.0f / 60};
  for (int i = 0; i < 240; ++i) {
    Frames(1, steps[i % std::size(steps)]);
    // Asserted at every step, since a figure that was posed after all would make the comparison
    // with the twin worthless.
    ASSERT_EQ(animation.culledCount(), 1u);
    // The bit patterns are compared because a tolerance would hide a sum formed in another order,
    // and such differences grow over many steps.
    ASSERT_EQ(std::bit_cast<uint64_t>(animator->stateTime()),
              std::bit_cast<uint64_t>(twin->GetComponent<Animator>()->stateTime()))
        << "step " << i;
    ASSERT_EQ(At("Mouth").GetComponent<SpriteRenderer>()->sprite.name,
              twin->Find("Mouth")->GetComponent<SpriteRenderer>()->sprite.name)
        << "step " << i;
  }
  EXPECT_NEAR(At("Arm").localEulerAngles().z, 0, 1e-6f) << "never turned out of view";
}

// A clip whose curves hold one value writes it again only when something moved the
// object since, and still has the last word over any other writer.
TEST_F(AnimatorTest, AHeldValueIsWrittenBackAfterAnyOtherWrite) {
  AnimatorControllerPtr c = FromText(R"({
    "states": [{"name": "Hold", "clip": "hold"}],
    "clips": {"hold": {"length": 1, "loop": true, "curves": [
      {"path": "Body", "property": "localPosition", "keys": [[0, [1, 2]]]},
      {"path": "Body", "property": "localScale", "keys": [[0, [2, 2]], [0.5, [2, 2]], [1, [2, 2]]]},
      {"path": "Arm", "property": "localEulerAngles", "keys": [[0, 10], [1, 20]]},
      {"path": "Arm/Hand", "property": "localPosition", "keys": [[0, [-0.0, 1]], [1, [-0.0, 1]]]}
    ]}}
  })");
  animator->controller = c;
  struct Case {
    const char* what;
    std::function<void()> write;
  };
  // Stays valid while the cases move the object to another parent, since the object itself is not
  // recreated.
  SceneObject& body = At("Body");
  const Case cases[] = {
      {"nothing", [] {}},
      {"moved by code", [&] { body.SetLocalPosition({5, 5, 5}); }},
      {"turned by code, which the clip leaves alone", [&] { body.SetLocalEulerAngles({0, 0, 40}); }},
      {"scaled by code", [&] { body.SetLocalScale({0.5f, 3, 1}); }},
      {"moved and put back", [&] { body.SetLocalPosition({9, 9, 0}), body.SetLocalPosition({1, 2, 0}); }},
      {"its parent moved", [&] { kid->SetLocalPosition({3, -1, 0}); }},
      {"moved under the arm", [&] { body.SetParent(&At("Arm"), true); }},
      {"moved back", [&] { body.SetParent(kid, true); }},
  };
  // Lets the clip bind and write its held values first, so that each case tests a rewrite and not
  // the first write.
  Frames(3);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // "Moved and put back" ends on the clip's own value and "its parent moved" changes no local
    // value, so a rewrite must be right both when it is needed and when it is not.
    k.write();
    Frames(1);
    // The keys name x and y only: z stays as the other writer left it.
    ExpectNear(body.localPosition(), {1, 2, body.localPosition().z});
    ExpectNear(body.localScale(), {2, 2, body.localScale().z});
    // Between equal keys of -0 a sample is +0, on a key -0: the hand gets what a sample gives.
    float t = static_cast<float>(std::fmod(animator->stateTime(), 1.0));
    // -0 and +0 compare equal, so only the sign bit can tell them apart. curves[3] is the last
    // curve in the text above, the hand's.
    EXPECT_EQ(std::signbit(At("Arm/Hand").localPosition().x), std::signbit(c->clips()[0].curves[3].Sample(t).x));
  }
}

// Whatever the steps, small or large, uneven, none, or with restarts, each one shows every
// curve's sample at the clip's own time to the bit, and the sprite key in force there.
TEST_F(AnimatorTest, EveryStepShowsTheKeysAtTheClipsOwnTime) {
  AnimatorControllerPtr c = FromText(R"({
    "states": [{"name": "Swing", "clip": "swing"}, {"name": "Reach", "clip": "reach"}],
    "clips": {
      "swing": {"length": 0.7, "loop": true,
        "curves": [
          {"path": "Arm", "property": "localEulerAngles", "keys": [[0, 0], [0.1, 30], [0.35, -20], [0.7, 0]]},
          {"path": "Body", "property": "localPosition", "keys": [[0.05, [0, 0]], [0.2, [0.5, 0.1]], [0.6, [0, 0.3]]]}
        ],
        "sprites": [{"path": "Mouth", "keys": [[0, "mouth_open"], [0.3, "mouth_closed"], [0.5, null]]}]},
      "reach": {"length": 1.3, "loop": true, "loopStart": 0.4,
        "curves": [{"path": "Arm", "property": "localEulerAngles", "keys": [[0, 0], [0.4, 80], [0.9, 60], [1.3, 80]]}],
        "sprites": [{"path": "Mouth", "keys": [[0, "mouth_open"], [0.6, "mouth_closed"]]}]}
    }
  })");
  SceneObject* figure = MakeFigure("Swinger", c);
  Animator* a = figure->GetComponent<Animator>();
  SceneObject& arm = *figure->Find("Arm");
  SceneObject& body = *figure->Find("Body");
  SpriteRenderer* mouth = figure->Find("Mouth")->GetComponent<SpriteRenderer>();
  // Comparing the bits also tells -0 from +0, and lets no rounding difference through.
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  struct Case {
    const char* what;
    std::vector<float> steps;  // taken in turn, again and again
    int frames;
    // Every how many frames the state is played again instead of stepped; 0 means never.
    int restartEvery = 0;
  };
  const Case cases[] = {
      {"a sixtieth a frame", {1.0f / 60}, 400},
      {"uneven, some of none", {0.013f, 0.05f, 0, 0.0007f, 0.31f, 0.021f, 0}, 300},
      {"longer than the clip", {0.9f, 0.3f, 0.05f, 0.29f}, 60},
      {"restarted every seventh frame", {1.0f / 60, 0.07f}, 200, 7},
  };
  for (int state = 0; state < 2; ++state) {
    // The state holds an index into the controller's clips, which avoids relying on the clips
    // having the order of the states.
    const AnimationClip& clip = c->clips()[c->states()[state].clip];
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(c->states()[state].name) + ", " + k.what);
      a->Play(c->states()[state].name);
      // Stops at the first frame that fails; later frames would mostly repeat the same message.
      for (int f = 0; f < k.frames && !HasFailure(); ++f) {
        // With 7, frames 6, 13 and so on play the state again and take no step. The checks below
        // still hold on those frames because Play shows the pose at time 0 at once.
        if (k.restartEvery && f % k.restartEvery == k.restartEvery - 1) a->Play(c->states()[state].name);
        else Frames(1, k.steps[f % k.steps.size()]);
        // The clip's time as the animator has always worked it out.
        const double st = a->stateTime(), from = clip.loopStart;
        // Reach plays its first 0.4 s once and then repeats the 0.9 s from 0.4 to 1.3: a state
        // time of 1.5 gives 0.4 + fmod(1.1, 0.9) = 0.6. Swing has no loopStart, so 1.5 gives
        // fmod(1.5, 0.7) = 0.1. The sum is done in double and narrowed last.
        const float t = static_cast<float>(from > 0 && st >= clip.length ? from + std::fmod(st - from, clip.length - from)
                                                                         : std::fmod(st, static_cast<double>(clip.length)));
        EXPECT_EQ(bits(arm.localEulerAngles().z), bits(clip.curves[0].Sample(t).z)) << "at " << t;
        // Reach has a single curve, so there is no body movement to compare.
        if (clip.curves.size() > 1) {
          EXPECT_EQ(bits(body.localPosition().x), bits(clip.curves[1].Sample(t).x)) << "at " << t;
          EXPECT_EQ(bits(body.localPosition().y), bits(clip.curves[1].Sample(t).y)) << "at " << t;
        }
        // Whole sprites are compared and not names, because the last key of Swing is null and
        // stands for no sprite.
        EXPECT_EQ(mouth->sprite, clip.sprites[0].keys[StepKeyIndex(clip.sprites[0].keys, t)].sprite) << "at " << t;
      }
    }
  }
}

// Turns a state on in the figure's animator when its object is switched on.
struct PlayOnEnable : ComponentBase<PlayOnEnable> {
  static constexpr const char* kTypeName = "PlayOnEnable";
  Animator* animator = nullptr;
  std::string state;
  // Runs inside the call that switches the object on. `animator` and `state` must therefore be set
  // while it is still off.
  void OnEnable() override { animator->Play(state); }
};

// A clip switches an object on whose code enters another state right there, inside the
// pose: that state's keys still come at their times.
TEST_F(AnimatorTest, AStateEnteredByCodeASwitchRunsKeepsItsKeysOnTime) {
  // Wait is the first state and has no clip, so nothing switches the crumbs on before the test
  // plays Show.
  AnimatorControllerPtr c = FromText(R"({
    "states": [{"name": "Wait"}, {"name": "Show", "clip": "show"}, {"name": "Talk", "clip": "talk"}],
    "clips": {
      "show": {"length": 1, "active": [{"path": "Crumbs", "keys": [[0, true]]}]},
      "talk": {"length": 1, "active": [{"path": "Crumbs", "keys": [[0, true]]}],
        "sprites": [{"path": "Mouth", "keys": [[0, "mouth_open"], [0.1, "mouth_closed"]]}]}
    }
  })");
  SceneObject* figure = MakeFigure("Talker", c);
  Animator* a = figure->GetComponent<Animator>();
  // MakeFigure leaves Crumbs switched off, which gives the next two lines time to fill the
  // component in before OnEnable uses it.
  PlayOnEnable* player = figure->Find("Crumbs")->AddComponent<PlayOnEnable>();
  player->animator = a;
  player->state = "Talk";
  SpriteRenderer* mouth = figure->Find("Mouth")->GetComponent<SpriteRenderer>();
  // Play poses at once: the key at 0 switches the crumbs on, their OnEnable plays Talk, and only
  // then does this call return. Show must not go on writing its own state over the one just
  // entered.
  a->Play("Show");
  EXPECT_TRUE(a->IsInState("Talk"));
  EXPECT_EQ(mouth->sprite.name, "mouth_open");
  Frames(1);  // 0.125 into Talk
  // The key at 0.1 s lies within this first step. It would be missed if the outer pose had left
  // Show's notes on upcoming keys in place.
  EXPECT_EQ(mouth->sprite.name, "mouth_closed");
}

// --- time ---

TEST_F(AnimatorTest, LoopingClipFiresItsEventsOncePerPassWhateverTheStep) {
  struct Case {
    float dt;
    int steps;
  };
  // Six seconds of the two-second breath: its event at 1 s comes at 1, 3 and 5.
  for (Case c : {Case{0.125f, 48}, Case{0.5f, 12}, Case{1.0f, 6}, Case{2.0f, 3}, Case{6.0f, 1}}) {
    SCOPED_TRACE("steps of " + std::to_string(c.dt));
    events.clear();
    // Back to time 0, so each case covers the same six seconds.
    animator->Play("Idle");
    for (int i = 0; i < c.steps; ++i) animator->Advance(c.dt);
    // Steps of 0.5 and 1.0 land exactly on the event at 1 s, which must then come in one step and
    // not in both neighbours. The single step of 6 s must deliver all three passes.
    EXPECT_EQ(events, (std::vector<std::string>(3, "OnBreath")));
  }
}

TEST_F(AnimatorTest, ExitTimeInsideAStepIsTakenThereAndTheRestGoesOn) {
  AnimatorControllerPtr c = FromText(R"({
    "parameters": [{"name": "GO", "type": "bool"}],
    "states": [{"name": "Loop", "clip": "loop"}, {"name": "Hold", "clip": "hold"}, {"name": "Next", "clip": "next"}],
    "transitions": [
      {"from": "Loop", "to": "Next", "exitTime": 0.5, "conditions": ["GO"]},
      {"from": "Hold", "to": "Next", "exitTime": 0.5, "conditions": ["GO"]}
    ],
    "clips": {"loop": {"length": 1, "loop": true}, "hold": {"length": 1}, "next": {"length": 2}}
  })");
  animator->controller = c;
  // The exit point at 0.5 is crossed while GO is false. For a looping clip that chance is gone,
  // and the next comes one pass later.
  animator->Advance(0.75f);
  EXPECT_TRUE(animator->IsInState("Loop")) << "0.5 passed without GO";
  animator->SetBool("GO", true);
  animator->Advance(0.5f);  // 1.25: the next exit point is 1.5
  EXPECT_TRUE(animator->IsInState("Loop"));
  animator->Advance(0.5f);  // crosses 1.5
  EXPECT_TRUE(animator->IsInState("Next"));
  // The step goes from 1.25 to 1.75 and leaves at 1.5; the 0.25 s beyond that is spent in Next.
  EXPECT_NEAR(animator->stateTime(), 0.25, 1e-9);

  // A clip that does not loop stays past its exit time, so a late GO leaves at once.
  animator->SetBool("GO", false);
  animator->Play("Hold");
  animator->Advance(0.75f);
  animator->SetBool("GO", true);
  // Hold does not loop and stands at 0.75, past its exit point. The transition is taken at the
  // start of the step, so all of the 0.25 s goes to Next.
  animator->Advance(0.25f);
  EXPECT_TRUE(animator->IsInState("Next"));
  EXPECT_NEAR(animator->stateTime(), 0.25, 1e-9);
}

TEST_F(AnimatorTest, ZeroLengthStatesChainInOneStepAndARingIsCut) {
  AnimatorControllerPtr c = FromText(R"({
    "parameters": [{"name": "GO", "type": "trigger"}],
    "states": [{"name": "Rest"}, {"name": "A"}, {"name": "B"}, {"name": "C", "clip": "c"}, {"name": "P"}, {"name": "Q"}],
    "transitions": [
      {"from": "Rest", "to": "A", "conditions": ["GO"]},
      {"from": "A", "to": "B", "hasExitTime": true},
      {"from": "B", "to": "C", "hasExitTime": true},
      {"from": "P", "to": "Q", "hasExitTime": true},
      {"from": "Q", "to": "P", "hasExitTime": true}
    ],
    "clips": {"c": {"length": 1, "events": [[0, "OnC"]]}}
  })", "ring.json");
  animator->controller = c;
  animator->SetTrigger("GO");
  // Rest, A and B use no time, so a single step runs through three transitions and C still
  // receives all of it. C's event at time 0 counts as reached on entry.
  Frames(1);
  EXPECT_TRUE(animator->IsInState("C"));
  EXPECT_DOUBLE_EQ(animator->stateTime(), kStep);
  EXPECT_EQ(events, (std::vector<std::string>{"OnC"}));

  // Discards what was logged so far, so that the counts below concern the ring alone.
  Log::TakeCaptured();
  animator->Play("P");
  Frames(3);  // would never end without the cap
  // Which of the two it stops in depends on the number of transitions allowed in a step, so either
  // is accepted.
  EXPECT_TRUE(animator->IsInState("P") || animator->IsInState("Q"));
  std::string log = Log::TakeCaptured();
  // Three frames ran into the cap and yet the message is there once, so it is not repeated at
  // every step.
  EXPECT_EQ(CountLines(log, "transitions in one step"), 1) << log;
  EXPECT_EQ(CountLines(log, "ring.json"), 1) << log;
}

TEST_F(AnimatorTest, ClockFollowsUpdateModeSpeedAndTimeScale) {
  struct Case {
    AnimatorUpdateMode mode;
    float speed, timeScale;
    double expected;  // state time after one frame of 0.125 s
  };
  // In normal mode the time is 0.125 * speed * time scale, for example 0.125 * 2 * 1 = 0.25.
  // Unscaled time leaves the last factor out, so it runs on while the game is paused at 0. A
  // negative speed stands still and does not play backwards.
  const Case cases[] = {
      {AnimatorUpdateMode::Normal, 1, 1, 0.125},      {AnimatorUpdateMode::Normal, 2, 1, 0.25},
      {AnimatorUpdateMode::Normal, 1, 0.5f, 0.0625},  {AnimatorUpdateMode::Normal, 1, 0, 0},
      {AnimatorUpdateMode::UnscaledTime, 1, 0, 0.125}, {AnimatorUpdateMode::UnscaledTime, 1, 0.5f, 0.125},
      {AnimatorUpdateMode::Normal, 0, 1, 0},          {AnimatorUpdateMode::Normal, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " speed " + std::to_string(c.speed) +
                 " time scale " + std::to_string(c.timeScale));
    animator->updateMode = c.mode;
    animator->speed = c.speed;
    runtime.clock().timeScale = c.timeScale;
    // Puts the state time back to 0, so that the value read after the frame is the length of that
    // one step.
    animator->Play("Idle");
    Frames(1);
    EXPECT_DOUBLE_EQ(animator->stateTime(), c.expected);
  }
}

// --- events and object lives ---

TEST_F(AnimatorTest, EventsStopWhenTheObjectIsDestroyedAndGoOnlyToLiveComponents) {
  // What the first event's receiver does to the figure; the second event must not come.
  const std::vector<std::pair<const char*, std::function<void(SceneObject*)>>> cases = {
      {"destroyed", [&](SceneObject* o) { runtime.Destroy(o); }},
      {"switched off", [](SceneObject* o) { o->SetActive(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    SceneObject* figure = MakeFigure(std::string("Figure ") + c.first, library.Get("sample"));
    // The action is captured by value and the figure by pointer, and only the first event sets it
    // off.
    figure->GetComponent<EventLog>()->then = [act = c.second, figure](std::string_view name) {
      if (name == "OnWaveStart") act(figure);
    };
    events.clear();
    Animator* a = figure->GetComponent<Animator>();
    a->Play("Wave");
    // One step reaches both events, so the second is already due when the first one's receiver
    // removes or switches off the figure. It must be dropped in the middle of the delivery.
    a->Advance(1.0f);  // reaches both OnWaveStart and OnWaveEnd
    EXPECT_EQ(events, (std::vector<std::string>{"OnWaveStart"}));
    // Further frames could bring a late OnWaveEnd, or another event from a figure that should be
    // silent.
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"OnWaveStart"}));
  }
  runtime.Destroy(kid);
  Frames(1);
  EXPECT_EQ(scene->FindByName("Figure destroyed"), nullptr);
  // `kid` and one figure are destroyed and the other figure is switched off, so none remains to be
  // stepped.
  EXPECT_EQ(animation.animatorCount(), 0u) << "gone or switched off, none is stepped";
  Frames(4);

  // A receiver destroyed on its own hears nothing more; the event is then nobody's, said once.
  SceneObject* other = MakeFigure("Other", library.Get("sample"));
  Animator* a = other->GetComponent<Animator>();
  // Destroys just the receiver; the figure and its animator go on, and their events no longer
  // reach anyone.
  runtime.Destroy(other->GetComponent<EventLog>());
  Frames(1);
  events.clear();
  Log::TakeCaptured();
  for (int i = 0; i < 2; ++i) {
    a->SetTrigger("TRIGGER_WAVE");
    // 1.25 s, enough for the 1 s wave to finish, so the second round fires its events again and
    // would repeat the message.
    Frames(10);
  }
  EXPECT_TRUE(events.empty());
  std::string said = Log::TakeCaptured();
  EXPECT_EQ(CountLines(said, "animation event \"OnWaveStart\""), 1) << said;
}

// A receiver that rebinds the animator or enters a state again while a step's events
// go: the rest of them still go (their names stay alive), and the events of the new
// state come at the next step, once.
TEST_F(AnimatorTest, AReceiverMayRebindOrRestartTheAnimatorWhileEventsGo) {
  AnimatorControllerPtr other = FromText(R"({"states": [{"name": "Still", "clip": "still"}],
    "clips": {"still": {"length": 1, "events": [[0, "OnStill"]]}}})");
  struct Case {
    const char* what;
    std::function<void(Animator&)> act;
    std::vector<std::string> later;
  };
  const Case cases[] = {
      {"given another controller", [&](Animator& a) { a.controller = other, a.Rebind(); }, {"OnStill"}},
      {"given another, bound at its next step", [&](Animator& a) { a.controller = other; }, {"OnStill"}},
      {"played again", [](Animator& a) { a.Play("Wave"); }, {"OnWaveStart"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The controller is parsed afresh instead of taken from the library, so the animator is not
    // sharing it. Assigning another one then lets go of the old, whose event names are still being
    // delivered.
    SceneObject* figure = MakeFigure(std::string("Figure ") + c.what, FromText(ReadFile(
        std::filesystem::path(SCHOOL_TEST_DATA) / "animators" / "sample.json")));
    Animator* a = figure->GetComponent<Animator>();
    bool acted = false;
    figure->GetComponent<EventLog>()->then = [&](std::string_view name) {
      // Acts once only: playing Wave again brings OnWaveStart back at a later step, and without
      // the flag each of these would restart the clip.
      if (name == "OnWaveStart" && !acted) acted = true, c.act(*a);
    };
    a->Play("Wave");
    events.clear();
    a->Advance(1.0f);  // reaches both OnWaveStart and OnWaveEnd
    // OnWaveEnd was already due in this step, so it arrives even though the receiver has changed
    // the state or the controller. Nothing of the new state is mixed in.
    EXPECT_EQ(events, (std::vector<std::string>{"OnWaveStart", "OnWaveEnd"}));
    events.clear();
    a->Advance(0.125f);
    // The second step would show an event of the new state that is fired twice.
    a->Advance(0.125f);
    EXPECT_EQ(events, c.later);
    Destroy(figure);
  }
}

TEST_F(AnimatorTest, CopiesBindToTheirOwnChildren) {
  SceneObject* copy = runtime.Instantiate(*kid);
  Animator* a = copy->GetComponent<Animator>();
  ASSERT_NE(a, animator);
  EXPECT_TRUE(a->IsInState("Idle"));
  a->SetTrigger("TRIGGER_WAVE");
  Frames(4);
  // Four steps bring the copy's wave to its 90 degree key at 0.5 s. Curves still bound to the
  // original's children would turn the arm checked on the next line instead.
  EXPECT_NEAR(copy->Find("Arm")->localEulerAngles().z, 90, 1e-4f);
  EXPECT_NEAR(At("Arm").localEulerAngles().z, 0, 1e-4f);
  EXPECT_TRUE(animator->IsInState("Idle"));
}

// --- faults ---

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceEachAndChangeNothing) {
  Log::TakeCaptured();
  // Three rounds of the same mistakes, so that a message given on each call would be counted three
  // times.
  for (int i = 0; i < 3; ++i) {
    animator->SetTrigger("TRIGGER_NOPE");
    animator->SetBool("BOOL_NOPE", true);
    animator->SetBool("TRIGGER_WAVE", true);  // a trigger, not a bool
    animator->Play("Nowhere");
    EXPECT_FALSE(animator->GetBool("BOOL_NOPE"));
  }
  Frames(2);
  // A failed Play must leave the current state as it is.
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FALSE(animator->GetBool("TRIGGER_WAVE"));
  EXPECT_FALSE(animator->HasParameter("TRIGGER_NOPE"));
  EXPECT_TRUE(animator->HasParameter("TRIGGER_WAVE"));
  std::string log = Log::TakeCaptured();
  EXPECT_EQ(CountLines(log, "\"TRIGGER_NOPE\""), 1) << log;
  EXPECT_EQ(CountLines(log, "\"BOOL_NOPE\""), 1) << log;
  EXPECT_EQ(CountLines(log, "\"TRIGGER_WAVE\""), 1) << log;
  EXPECT_EQ(CountLines(log, "\"Nowhere\""), 1) << log;
}

TEST(AnimatorControllerParse, EachBrokenFileGivesOneMessageNamingThePlace) {
  struct Case {
    const char* text;
    const char* message;  // what follows "bad.json: "
  };
  // A controller around one broken piece; the rest is valid.
  auto wrap = [](const std::string& transitions, const std::string& clip) {
    // Declares one trigger T, one bool B and the states Idle and Run, so a case needs to supply
    // just the transition or the clip it is about. The clip text goes in under the name "c", which
    // Idle plays.
    return R"({"parameters": [{"name": "T", "type": "trigger"}, {"name": "B", "type": "bool"}],
               "states": [{"name": "Idle", "clip": "c"}, {"name": "Run"}],
               "transitions": [)" + transitions + R"(],
               "clips": {"c": )" + clip + "}}";
  };
  const std::string okClip = R"({"length": 1})";
  const std::string okTransition = R"({"from": "Idle", "to": "Run", "conditions": ["T"]})";
  // Each pair is a broken text and a part of its message. The messages lead from the outer part to
  // the inner one and count elements from 0, so "transitions element 0: conditions element 0" is
  // the first condition of the first transition.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"states": [)", "parse error at line 1"},
      {"[1, 2]", "expected an object {\"states\": [...], ...}, got an array"},
      {R"({"states": []})", "\"states\" is empty: a controller needs at least one state"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: no state \"B\""},
      {R"({"states": [{"name": "A"}], "clip": {}})", "unknown member \"clip\""},
      {R"({"parameters": [{"name": "T", "type": "trigger"}, {"name": "T", "type": "bool"}], "states": [{"name": "A"}]})",
       "parameters element 1: the parameter \"T\" is declared twice"},
      {R"({"parameters": [{"name": "T", "type": "number"}], "states": [{"name": "A"}]})",
       "parameters element 0: type: expected \"trigger\" or \"bool\", got \"number\""},
      {R"({"states": [{"name": "A", "clip": "gone"}]})", "states element 0: \"A\": clip: no clip \"gone\" in \"clips\""},
      {R"({"states": [{"name": "A"}], "a": [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]})", "nested deeper than 16 levels"},
      {wrap(R"({"from": "Idle", "to": "Sitt", "conditions": ["T"]})", okClip),
       "transitions element 0: \"to\": no state \"Sitt\""},
      {wrap(R"({"from": "Idle", "to": "*", "conditions": ["T"]})", okClip),
       "transitions element 0: \"to\": \"*\" (any state) can only be a transition's \"from\""},
      {wrap(R"({"from": "Idle", "to": "Run", "conditions": ["X"]})", okClip),
       "transitions element 0: conditions element 0: no parameter \"X\" in \"parameters\""},
      {wrap(R"({"from": "Idle", "to": "Run", "conditions": ["!T"]})", okClip),
       "transitions element 0: conditions element 0: \"T\" is a trigger: \"!\" (false) applies to bools only"},
      {wrap(R"({"from": "Idle", "to": "Run"})", okClip),
       "transitions element 0: neither \"conditions\" nor an exit time: it would fire at once, every frame"},
      {wrap(R"({"from": "Idle", "to": "Run", "exitTime": -1})", okClip),
       "transitions element 0: exitTime: expected a number of at least 0, got -1"},
      {wrap(okTransition, R"({"length": 1, "loops": true})"), "clips: clip \"c\": unknown member \"loops\""},
      {wrap(okTransition, R"({"loop": true})"), "clips: clip \"c\": no \"length\" (seconds)"},
      {wrap(okTransition, R"({"length": 0, "loop": true})"), "clips: clip \"c\": loop: a clip of length 0 cannot loop"},
      {wrap(okTransition, R"({"length": 1, "curves": [{"path": "Arm", "property": "rotation", "keys": [[0, 1]]}]})"),
       "clips: clip \"c\": curves element 0: property: expected \"localPosition\", \"localEulerAngles\" or \"localScale\", got \"rotation\""},
      {wrap(okTransition, R"({"length": 1, "curves": [{"path": "Arm", "property": "localScale", "keys": [[0, 1], [0.5, "big"]]}]})"),
       "clips: clip \"c\": curves element 0: (\"Arm\" localScale) key 1: expected a number, [x, y] or [x, y, z], got \"big\""},
      {wrap(okTransition, R"({"length": 1, "curves": [{"path": "Arm", "property": "localPosition", "keys": [[0.5, [0, 0]], [0.5, [1, 1]]]}]})"),
       "clips: clip \"c\": curves element 0: (\"Arm\" localPosition) key 1: times must increase from key to key"},
      {wrap(okTransition, R"({"length": 1, "curves": [{"path": "Arm", "property": "localPosition", "keys": [[0, [0, 0]], [1, [1, 1, 1]]]}]})"),
       "key 1: every key of a curve has the same form (this one has 3 components, the first 2)"},
      {wrap(okTransition, R"({"length": 1, "sprites": [{"path": "Mouth", "keys": [[2, "open"]]}]})"),
       "clips: clip \"c\": sprites element 0: (\"Mouth\") key 0: a time of 2 s is past the clip's length"},
      {wrap(okTransition, R"({"length": 1, "active": [{"path": "/Tear", "keys": [[0, true]]}]})"),
       "clips: clip \"c\": active element 0: path: expected child names joined by \"/\", got \"/Tear\""},
      {wrap(okTransition, R"({"length": 1, "events": [[0.5, 7]]})"),
       "clips: clip \"c\": events element 0: expected a string, got 7"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_EQ(AnimatorController::Parse(text, "bad", "bad.json", error), nullptr);
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the file's name.
    EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

TEST_F(AnimatorTest, ABrokenOrUnfittingControllerLeavesTheAnimatorIdleAndWritesNothing) {
  // A missing file: one line from the library, an idle animator.
  Log::TakeCaptured();
  SceneObject* lost = MakeFigure("Lost", library.Get("nope"));
  // Asks for the missing file a second time. The count of 1 below shows that the library remembers
  // the failure and does not log it again.
  library.Get("nope");
  Animator* a = lost->GetComponent<Animator>();
  // Setting a parameter on an animator without a usable controller must do no harm.
  a->SetTrigger("TRIGGER_WAVE");
  Frames(2);
  EXPECT_TRUE(a->isIdle());
  EXPECT_EQ(a->currentStateName(), "");
  std::string log = Log::TakeCaptured();
  EXPECT_EQ(CountLines(log, "data/animators/nope.json: no such file"), 1) << log;

  // A path that names no child, after paths that do: not one of them is written, and
  // two figures with that controller make one message.
  AnimatorControllerPtr c = FromText(R"({
    "states": [{"name": "Idle", "clip": "c"}],
    "clips": {"c": {"length": 1, "loop": true, "curves": [
      {"path": "Arm", "property": "localEulerAngles", "keys": [[0, 30]]},
      {"path": "Leg", "property": "localEulerAngles", "keys": [[0, 30]]}]}}
  })", "legs.json");
  SceneObject* one = MakeFigure("One", c);
  SceneObject* two = MakeFigure("Two", c);
  Frames(2);
  EXPECT_TRUE(one->GetComponent<Animator>()->isIdle());
  EXPECT_TRUE(two->GetComponent<Animator>()->isIdle());
  // The arm's own curve would bind, and its key at 0 asks for 30 degrees. It stays at 0 because
  // one path that fails leaves the whole controller unbound.
  EXPECT_NEAR(one->Find("Arm")->localEulerAngles().z, 0, 1e-6f);
  log = Log::TakeCaptured();
  EXPECT_EQ(CountLines(log, "legs.json: clip \"c\": localEulerAngles curve \"Leg\": no object at that path"), 1)
      << log;

  // A sprite curve on an object that draws nothing.
  AnimatorControllerPtr s = FromText(R"({
    "states": [{"name": "Idle", "clip": "c"}],
    "clips": {"c": {"length": 1, "sprites": [{"path": "Body", "keys": [[0, "x"]]}]}}
  })", "body.json");
  std::string error;
  Animator* check = MakeFigure("Three", s)->GetComponent<Animator>();
  // Returns the fault as text for a checker to pass on. It names the curve's path and also the
  // full path of the object found there.
  EXPECT_FALSE(check->CheckBindings(error));
  EXPECT_EQ(error, "body.json: clip \"c\": sprite curve \"Body\": \"Three/Body\" has no SpriteRenderer (nor UIImage)")
      << error;
}

// --- content ---

class AnimationContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "animation_test_XXXXXX").string();
    // mkdtemp replaces the X's in the string it is given, so `pattern` holds the real folder's
    // name afterwards. ASSERT stops the set-up if no folder could be made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    assets_ = root_ / "assets";
    for (const char* d : {"scenes", "prefabs", "animators"}) std::filesystem::create_directories(assets_ / d);
    std::ofstream(assets_ / "animators" / "sample.json")
        << ReadFile(std::filesystem::path(SCHOOL_TEST_DATA) / "animators" / "sample.json");
    // The registry must know both sets of components before a loader reads the scenes, which name
    // SpriteRenderer as well as Animator.
    RegisterRenderComponents(registry_);
    RegisterAnimationComponents(registry_);
    Log::SetCapture(true);
  }
  void TearDown() override {
    Log::SetCapture(false);
    std::filesystem::remove_all(root_);
  }
  // `rel` is a path under assets without its extension. The stream is a temporary, so the file is
  // complete when the call returns.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(assets_ / (rel + ".json")) << text; }
  // A figure for scenes/NAME, its Animator naming `controller`; without an arm when `arm` is false.
  void WriteFigureScene(const std::string& name, const std::string& controller, bool arm = true) {
    std::string children = R"({"name": "Body"}, {"name": "Mouth", "components": [{"type": "SpriteRenderer"}]},
                              {"name": "Crumbs", "active": false})";
    // Without the arm, the wave clip of the sample controller has a curve whose path leads
    // nowhere, while the paths of its eat clip can still be found.
    if (arm) children += R"(, {"name": "Arm", "children": [{"name": "Hand"}]})";
    Write("scenes/" + name, R"({"objects": [{"name": "Kid", "children": [)" + children +
                                R"(], "components": [{"type": "Animator", "controller": ")" + controller + R"("}]}]})");
  }

  std::filesystem::path root_, assets_;
  ComponentRegistry registry_;
};

TEST_F(AnimationContentTest, ScenesNameControllersAndTheCheckFindsEveryFault) {
  WriteFigureScene("Good", "sample");
  WriteFigureScene("Lost", "missing");
  WriteFigureScene("Armless", "sample", /*arm=*/false);
  Write("prefabs/Figure", R"({"name": "Figure", "components": [{"type": "Animator", "controller": "sample"}]})");
  Write("animators/broken", R"({"states": [{"name": "A", "clip": 3}]})");

  ContentLoader loader(assets_, registry_);
  AnimatorLibrary library(assets_);
  // Connects the loader to the library, so that a controller's name in a scene is looked up in the
  // same library the test asks later on.
  AddAnimationContent(loader, library);
  // The list is compared whole and in order, so it also shows that Good gives no message. Figure
  // has no children at all and still gets one line, for the first curve that cannot be bound.
  EXPECT_EQ(loader.CheckAll(), (std::vector<std::string>{
      "assets/animators/broken.json: states element 0: \"A\": clip: expected a string, got 3",
      "assets/scenes/Armless.json: Kid: component \"Animator\": assets/animators/sample.json: clip \"wave\": "
      "localEulerAngles curve \"Arm\": no object at that path",
      "assets/scenes/Lost.json: Kid: component \"Animator\": field \"controller\": no controller \"missing\" "
      "(no file assets/animators/missing.json)",
      "assets/prefabs/Figure.json: Figure: component \"Animator\": assets/animators/sample.json: clip \"eat\": "
      "sprite curve \"Mouth\": no object at that path",
  }));

  // The good one plays, its controller read once for every scene that names it.
  Runtime runtime;
  AnimationSystem animation(runtime);
  loader.Install(runtime);
  ASSERT_TRUE(runtime.LoadSceneNow("Good"));
  Animator* a = runtime.activeScene()->FindByName("Kid")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  // The same pointer and not an equal controller: the scene's animator shares the library's single
  // copy.
  EXPECT_EQ(a->controller, library.Get("sample"));
  a->SetTrigger("TRIGGER_WAVE");
  runtime.Frame(kStep);
  EXPECT_TRUE(a->IsInState("Wave"));

  std::string error;
  EXPECT_EQ(registry_.Find("Animator")->FindField("controller")->name, "controller");
  // Written after CheckAll, so it does not appear in the list above; the loader reads the file
  // when the scene is asked for.
  Write("scenes/Odd", R"({"objects": [{"name": "Kid", "components": [{"type": "Animator", "controller": 5}]}]})");
  // A field of the wrong type refuses the whole scene: the result is null and the reason goes to
  // `error`.
  EXPECT_EQ(loader.LoadScene("Odd", -1, error), nullptr);
  EXPECT_EQ(error, "assets/scenes/Odd.json: Kid: component \"Animator\": field \"controller\": "
                   "expected an animator controller name, got 5");
}

}  // namespace
