/*
 * Checks when the runtime calls into components, how it copies objects, resumes timed routines and
 * switches scenes. Test components append "id:Call" to one global log, and a test joins that log
 * into a string and compares it with the exact order it expects. The usual path is to build a
 * scene, hand it to the runtime with ActivateScene, then advance it with Frame. Raw pointers taken
 * before the hand-over stay usable because the scene object itself is moved by pointer, not
 * copied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

// Shared by all recording components, so order is seen across objects; tests clear it between
// frames to look at one frame at a time.
std::vector<std::string> gCalls;

// Records every lifecycle call as "name:Call".
struct Recorder : ComponentBase<Recorder> {
  static constexpr const char* kTypeName = "Recorder";
  std::string id;
  int priority = 0;
  explicit Recorder(std::string i = "", int p = 0) : id(std::move(i)), priority(p) {}
  // Lower numbers start first, and equal ones keep wake order. The priority touches Start only,
  // not Awake or Update.
  int StartPriority() const override { return priority; }
  void Awake() override { gCalls.push_back(id + ":Awake"); }
  void OnEnable() override { gCalls.push_back(id + ":OnEnable"); }
  void Start() override { gCalls.push_back(id + ":Start"); }
  void Update() override { gCalls.push_back(id + ":Update"); }
  void OnDisable() override { gCalls.push_back(id + ":OnDisable"); }
  void OnDestroy() override { gCalls.push_back(id + ":OnDestroy"); }
};

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  // The separator goes in only once the string has content, so there is no leading space and an
  // empty log gives "".
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

struct RuntimeFixture : ::testing::Test {
  Runtime runtime;
  // The log is global and outlives a test, so calls left by the test before would spoil the first
  // comparison.
  void SetUp() override { gCalls.clear(); }
  static constexpr float kDt = 1.0f / 60.0f;
};

TEST_F(RuntimeFixture, LifecycleOrderAcrossObjectsCreatedInOneLoad) {
  auto scene = std::make_unique<Scene>("Load");
  SceneObject* a = scene->CreateObject("A");
  SceneObject* b = scene->CreateObject("B", a);
  SceneObject* c = scene->CreateObject("C");
  // Attached asleep, a component gets no Awake yet; ActivateScene wakes the whole tree later, as a
  // scene load does.
  a->AttachComponentAsleep(std::make_unique<Recorder>("a", 0));
  b->AttachComponentAsleep(std::make_unique<Recorder>("b", 0));
  c->AttachComponentAsleep(std::make_unique<Recorder>("c", -10));  // a container that must start first
  runtime.ActivateScene(std::move(scene));
  // Every object is woken before any start, depth first.
  EXPECT_EQ(Join(gCalls), "a:Awake a:OnEnable b:Awake b:OnEnable c:Awake c:OnEnable");
  gCalls.clear();
  // The starts go by priority: c with -10 comes before a and b, which tie at 0 and keep wake
  // order. The updates ignore priority, so c is last again.
  runtime.Frame(kDt);
  EXPECT_EQ(Join(gCalls), "c:Start a:Start b:Start a:Update b:Update c:Update");
  gCalls.clear();
  runtime.Frame(kDt);
  EXPECT_EQ(Join(gCalls), "a:Update b:Update c:Update");
}

TEST_F(RuntimeFixture, InactiveObjectsSleepUntilTurnedOnAndDestroyIsDeferred) {
  auto owned = std::make_unique<Scene>("S");
  Scene* scene = owned.get();
  SceneObject* a = scene->CreateObject("A");
  a->SetActive(false);
  a->AttachComponentAsleep(std::make_unique<Recorder>("a"));
  runtime.ActivateScene(std::move(owned));
  runtime.Frame(kDt);
  EXPECT_TRUE(gCalls.empty());
  // Waking happens inside SetActive itself, while Start waits for the next frame.
  a->SetActive(true);
  EXPECT_EQ(Join(gCalls), "a:Awake a:OnEnable");
  gCalls.clear();
  runtime.Frame(kDt);
  EXPECT_EQ(Join(gCalls), "a:Start a:Update");
  gCalls.clear();

  Destroy(a);
  EXPECT_EQ(scene->FindByName("A"), nullptr);  // gone for finds at once
  EXPECT_TRUE(gCalls.empty());                 // but nothing is torn down mid-frame
  // The marked object still gets this frame's Update; the teardown follows at the frame's end,
  // disable before destroy.
  runtime.Frame(kDt);
  EXPECT_EQ(Join(gCalls), "a:Update a:OnDisable a:OnDestroy");
  EXPECT_TRUE(scene->roots().empty());
}

TEST_F(RuntimeFixture, ComponentAddedDuringPlayStartsNextFrame) {
  auto owned = std::make_unique<Scene>("S");
  SceneObject* a = owned->CreateObject("A");
  runtime.ActivateScene(std::move(owned));
  runtime.Frame(kDt);
  // The object is awake already, so AddComponent wakes the newcomer before it returns. Start then
  // comes in the next frame, ahead of its first Update.
  a->AddComponent<Recorder>("late");
  EXPECT_EQ(Join(gCalls), "late:Awake late:OnEnable");
  gCalls.clear();
  runtime.Frame(kDt);
  EXPECT_EQ(Join(gCalls), "late:Start late:Update");
}

struct Target : ComponentBase<Target> {
  static constexpr const char* kTypeName = "Target";
};
struct Pointer : ComponentBase<Pointer> {
  static constexpr const char* kTypeName = "Pointer";
  SceneObject* child = nullptr;
  Target* target = nullptr;
};

TEST_F(RuntimeFixture, InstantiatePointsReferencesIntoTheCopy) {
  auto owned = std::make_unique<Scene>("S");
  SceneObject* templ = owned->CreateObject("Apple");
  SceneObject* leaf = owned->CreateObject("Leaf", templ);
  auto* p = templ->AddComponent<Pointer>();
  p->child = leaf;
  p->target = leaf->AddComponent<Target>();
  runtime.ActivateScene(std::move(owned));
  // The runtime does not know which fields of a component are references, so this callback
  // rewrites them. The map turns an object or component of the template into its counterpart in
  // the copy; the downcast holds because a copy has its original's type.
  runtime.SetReferenceRemapper([](Component& c, const ReferenceMap& map) {
    if (auto* ptr = dynamic_cast<Pointer*>(&c)) {
      ptr->child = map.Map(ptr->child);
      ptr->target = static_cast<Target*>(map.Map(ptr->target));
    }
  });
  SceneObject* copy = runtime.Instantiate(*templ);
  auto* cp = copy->GetComponent<Pointer>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->child, copy->GetChild(0));
  EXPECT_EQ(cp->target, copy->GetChild(0)->GetComponent<Target>());
  // A plain member copy would leave the template's pointer here, and the copy would act on the
  // template's leaf.
  EXPECT_NE(cp->target, p->target);
}

// --- the per-frame calls ---

// Types with some of the three per-frame calls; each records "id:Call".
struct HookProbe {
  // Set after construction, since these types have no constructor that takes an id.
  std::string id;
  void Say(const char* call) const { gCalls.push_back(id + ":" + call); }
};
struct FixedOnly : ComponentBase<FixedOnly>, HookProbe {
  static constexpr const char* kTypeName = "FixedOnly";
  void FixedUpdate() override { Say("Fixed"); }
};
struct UpdateOnly : ComponentBase<UpdateOnly>, HookProbe {
  static constexpr const char* kTypeName = "UpdateOnly";
  void Update() override { Say("Update"); }
};
// Adds a call its base type does not have, without a base of its own.
struct UpdateAndLate : UpdateOnly {
  // The base was built for UpdateOnly and cannot see this override. If it reported only the update
  // call, LateUpdate would be lost, so a derived type has to report all three.
  void LateUpdate() override { Say("Late"); }
};
struct AllThree : ComponentBase<AllThree>, HookProbe {
  static constexpr const char* kTypeName = "AllThree";
  void FixedUpdate() override { Say("Fixed"); }
  void Update() override { Say("Update"); }
  void LateUpdate() override { Say("Late"); }
};
struct NoCalls : ComponentBase<NoCalls>, HookProbe {
  static constexpr const char* kTypeName = "NoCalls";
};
// Straight from Component, saying nothing of its calls.
struct BareLate : Component, HookProbe {
  // Without ComponentBase the type must supply its own name and clone.
  std::string_view TypeName() const override { return "BareLate"; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<BareLate>(*this); }
  void LateUpdate() override { Say("Late"); }
};

template <typename T> T* Probe(SceneObject* o, const std::string& id) {
  auto c = std::make_unique<T>();
  c->id = id;
  // The pointer is taken before the move empties c; from then on the object owns the component and
  // the caller only borrows it.
  T* raw = c.get();
  o->AttachComponentAsleep(std::move(c));
  return raw;
}

TEST(FrameHooks, EachTypeNamesTheCallsItHas) {
  struct Case {
    const char* type;
    std::unique_ptr<Component> component;
    uint8_t hooks;
  };
  // The expected value is a bit mask. AllThree earns the full mask through its own overrides,
  // while UpdateAndLate and BareLate get the same mask because their calls are not known exactly.
  Case cases[] = {
      {"FixedOnly", std::make_unique<FixedOnly>(), kHookFixedUpdate},
      {"UpdateOnly", std::make_unique<UpdateOnly>(), kHookUpdate},
      {"UpdateAndLate", std::make_unique<UpdateAndLate>(), kAllFrameHooks},  // derived: all, to be safe
      {"AllThree", std::make_unique<AllThree>(), kAllFrameHooks},
      {"NoCalls", std::make_unique<NoCalls>(), 0},
      {"BareLate", std::make_unique<BareLate>(), kAllFrameHooks},
  };
  for (const Case& c : cases) EXPECT_EQ(c.component->FrameHooks(), c.hooks) << c.type;
}

// The calls go in wake order, whatever mix of calls the types have, and only to
// started, active and enabled components; a component switched off and on again
// keeps its place; one destroyed in a pass is called until the frame ends, then never.
TEST_F(RuntimeFixture, PerFrameCallsKeepWakeOrderAcrossTypes) {
  auto owned = std::make_unique<Scene>("S");
  SceneObject* a = owned->CreateObject("A");
  SceneObject* b = owned->CreateObject("B", a);
  SceneObject* c = owned->CreateObject("C");
  Probe<AllThree>(a, "a1");
  Probe<NoCalls>(a, "a2");
  Probe<UpdateAndLate>(b, "b1");
  Probe<FixedOnly>(b, "b2");
  auto* c1 = Probe<BareLate>(c, "c1");
  Probe<UpdateOnly>(c, "c2");
  runtime.ActivateScene(std::move(owned));
  const float step = 0.02f;  // one physics step a frame
  // These types record neither Awake nor Start, so the log needs no clearing after activation.
  // Each pass runs over all components before the next pass begins: Fixed, then Update, then Late.
  // a2 overrides nothing and never shows up.
  runtime.Frame(step);
  const std::string steady =
      "a1:Fixed b2:Fixed a1:Update b1:Update c2:Update a1:Late b1:Late c1:Late";
  EXPECT_EQ(Join(gCalls), steady);

  gCalls.clear();
  // Turning the object off silences b1 and b2 together; disabling c1 silences only that component,
  // so c2 on the same object still updates.
  b->SetActive(false);
  c1->SetEnabled(false);
  runtime.Frame(step);
  EXPECT_EQ(Join(gCalls), "a1:Fixed a1:Update c2:Update a1:Late");

  gCalls.clear();
  c1->SetEnabled(true);
  b->SetActive(true);
  Probe<UpdateOnly>(a, "late");  // asleep: the object is awake already, so it never wakes
  // The id can be set after AddComponent because AllThree records nothing while it wakes.
  a->AddComponent<AllThree>()->id = "new";
  runtime.Frame(step);
  const std::string withNew =
      "a1:Fixed b2:Fixed new:Fixed a1:Update b1:Update c2:Update new:Update a1:Late b1:Late c1:Late new:Late";
  EXPECT_EQ(Join(gCalls), withNew) << "a newcomer goes last, after its start";

  gCalls.clear();
  // Both components of c appear once more in the next frame's log and are missing from the one
  // after.
  Destroy(c);
  runtime.Frame(step);
  EXPECT_EQ(Join(gCalls), withNew);
  gCalls.clear();
  runtime.Frame(step);
  EXPECT_EQ(Join(gCalls), "a1:Fixed b2:Fixed new:Fixed a1:Update b1:Update new:Update a1:Late b1:Late new:Late");
}

// --- timed routines ---

struct Blinker : ComponentBase<Blinker> {
  static constexpr const char* kTypeName = "Blinker";
  // Stays -1 until the routine resumes, which lets a test tell "never" from any real frame number.
  int64_t resumedAt = -1;
  Routine WaitThenMark(double seconds) {
    co_await WaitSeconds(seconds);
    resumedAt = Time::frameCount();
  }
};

TEST_F(RuntimeFixture, RoutineResumesOnTheRightFrameAtEachTimeScale) {
  struct Case {
    float timeScale;
    // A 60 Hz frame adds 1/60 s times the scale. The 0.1 s wait therefore takes 6 frames at 1, 12
    // at 0.5, where a frame adds 1/120 s, and 3 at 2, where it adds 1/30 s.
    int64_t framesAfterStart;
  } cases[] = {{1.0f, 6}, {0.5f, 12}, {2.0f, 3}};
  for (const Case& c : cases) {
    // A runtime per case leaves no object or routine over from the previous time scale.
    Runtime rt;
    auto owned = std::make_unique<Scene>("S");
    auto* b = owned->CreateObject("B")->AddComponent<Blinker>();
    rt.ActivateScene(std::move(owned));
    Time::SetTimeScale(c.timeScale);
    rt.Frame(kDt);
    // Read between frames, so the difference below counts whole frames after the routine was
    // started.
    int64_t startFrame = Time::frameCount();
    b->StartCoroutine(b->WaitThenMark(0.1));
    for (int i = 0; i < 30; ++i) rt.Frame(kDt);
    EXPECT_EQ(b->resumedAt - startFrame, c.framesAfterStart) << "time scale " << c.timeScale;
  }
}

TEST_F(RuntimeFixture, RoutineGoesWithItsOwner) {
  auto owned = std::make_unique<Scene>("S");
  SceneObject* o = owned->CreateObject("B");
  auto* b = o->AddComponent<Blinker>();
  runtime.ActivateScene(std::move(owned));
  runtime.Frame(kDt);
  b->StartCoroutine(b->WaitThenMark(0.1));
  // The routine is listed as soon as it is started, before any frame has run.
  EXPECT_EQ(runtime.routines().size(), 1u);
  Destroy(o);
  // The owner is torn down at the end of this frame and its waiting routine must leave the list
  // with it, since resuming would write to resumedAt in freed memory.
  runtime.Frame(kDt);
  EXPECT_EQ(runtime.routines().size(), 0u);
  for (int i = 0; i < 10; ++i) runtime.Frame(kDt);  // nothing resumes into freed memory (ASan watches)
}

TEST_F(RuntimeFixture, RoutineStopsWhenItsObjectTurnsOff) {
  auto owned = std::make_unique<Scene>("S");
  SceneObject* o = owned->CreateObject("B");
  auto* b = o->AddComponent<Blinker>();
  runtime.ActivateScene(std::move(owned));
  runtime.Frame(kDt);
  // The wait would be over after 3 frames, well inside the 10 run below.
  b->StartCoroutine(b->WaitThenMark(0.05));
  o->SetActive(false);
  // Turning the object on again does not revive a routine that turning it off has stopped.
  o->SetActive(true);
  for (int i = 0; i < 10; ++i) runtime.Frame(kDt);
  EXPECT_EQ(b->resumedAt, -1);
}

TEST_F(RuntimeFixture, RealSecondsIgnoreTheTimeScale) {
  auto owned = std::make_unique<Scene>("S");
  auto* b = owned->CreateObject("B")->AddComponent<Blinker>();
  runtime.ActivateScene(std::move(owned));
  runtime.Frame(kDt);
  // With scale 0 the scaled clock stands still, so only a wait on real time can end.
  Time::SetTimeScale(0);
  int64_t start = Time::frameCount();
  // The component comes in as a parameter, not a capture: a coroutine keeps its parameters in its
  // own frame, while a capture would live in this temporary lambda, which is gone when the
  // statement ends.
  b->StartCoroutine([](Blinker* self) -> Routine {
    co_await WaitRealSeconds(0.1);
    self->resumedAt = Time::frameCount();
  }(b));
  for (int i = 0; i < 10; ++i) runtime.Frame(kDt);
  EXPECT_EQ(b->resumedAt - start, 6);
}

}  // namespace

namespace {

TEST_F(RuntimeFixture, SceneLoadsByNameAndIndexKeepPersistentObjects) {
  // Counts the scenes the factory really made. The refusal of "Broken" comes before the increment,
  // so the failed load leaves it at 2.
  int built = 0;
  // A position in this list is the scene's build index, so index 2 means "Main".
  runtime.SetBuildList({"Splash", "HomePage", "Main"});
  runtime.SetSceneFactory([&](const std::string& name, int index) -> std::unique_ptr<Scene> {
    if (name == "Broken") return nullptr;
    ++built;
    auto s = std::make_unique<Scene>(name, index);
    s->CreateObject("In" + name)->AddComponent<Recorder>(name);
    return s;
  });
  ASSERT_TRUE(runtime.LoadSceneNow("Splash"));
  SceneObject* keeper = runtime.activeScene()->CreateObject("DialogManager");
  keeper->AddComponent<Recorder>("keeper");
  // Without this mark keeper would go away with "Splash", as "InSplash" does.
  runtime.DontDestroyOnLoad(keeper);

  // True means only that the load was accepted.
  EXPECT_TRUE(runtime.LoadScene(2));
  EXPECT_EQ(runtime.activeScene()->name(), "Splash");  // a load happens at the next frame
  runtime.Frame(kDt);
  EXPECT_EQ(runtime.activeScene()->name(), "Main");
  EXPECT_EQ(runtime.activeScene()->buildIndex(), 2);
  EXPECT_EQ(runtime.Find("InSplash"), nullptr);
  EXPECT_EQ(runtime.Find("DialogManager"), keeper);

  // A name that is not on the list and an index past its end are refused at the call, with no
  // frame needed.
  EXPECT_FALSE(runtime.LoadScene("Nowhere"));
  EXPECT_FALSE(runtime.LoadScene(7));
  // "Broken" goes on the list so that the refusal comes from the factory's null result, not from
  // an unknown name.
  runtime.SetBuildList({"Splash", "HomePage", "Main", "Broken"});
  EXPECT_FALSE(runtime.LoadSceneNow("Broken"));  // nothing changes when a scene cannot be built
  EXPECT_EQ(runtime.activeScene()->name(), "Main");
  EXPECT_EQ(built, 2);
}

}  // namespace
