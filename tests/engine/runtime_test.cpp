#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

std::vector<std::string> gCalls;

// Records every lifecycle call as "name:Call".
struct Recorder : ComponentBase<Recorder> {
  static constexpr const char* kTypeName = "Recorder";
  std::string id;
  int priority = 0;
  explicit Recorder(std::string i = "", int p = 0) : id(std::move(i)), priority(p) {}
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
  for (auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

struct RuntimeFixture : ::testing::Test {
  Runtime runtime;
  void SetUp() override { gCalls.clear(); }
  static constexpr float kDt = 1.0f / 60.0f;
};

TEST_F(RuntimeFixture, LifecycleOrderAcrossObjectsCreatedInOneLoad) {
  auto scene = std::make_unique<Scene>("Load");
  SceneObject* a = scene->CreateObject("A");
  SceneObject* b = scene->CreateObject("B", a);
  SceneObject* c = scene->CreateObject("C");
  a->AttachComponentAsleep(std::make_unique<Recorder>("a", 0));
  b->AttachComponentAsleep(std::make_unique<Recorder>("b", 0));
  c->AttachComponentAsleep(std::make_unique<Recorder>("c", -10));  // a container that must start first
  runtime.ActivateScene(std::move(scene));
  // Every object is woken before any start, depth first.
  EXPECT_EQ(Join(gCalls), "a:Awake a:OnEnable b:Awake b:OnEnable c:Awake c:OnEnable");
  gCalls.clear();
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
  a->SetActive(true);
  EXPECT_EQ(Join(gCalls), "a:Awake a:OnEnable");
  gCalls.clear();
  runtime.Frame(kDt);
  EXPECT_EQ(Join(gCalls), "a:Start a:Update");
  gCalls.clear();

  Destroy(a);
  EXPECT_EQ(scene->FindByName("A"), nullptr);  // gone for finds at once
  EXPECT_TRUE(gCalls.empty());                 // but nothing is torn down mid-frame
  runtime.Frame(kDt);
  EXPECT_EQ(Join(gCalls), "a:Update a:OnDisable a:OnDestroy");
  EXPECT_TRUE(scene->roots().empty());
}

TEST_F(RuntimeFixture, ComponentAddedDuringPlayStartsNextFrame) {
  auto owned = std::make_unique<Scene>("S");
  SceneObject* a = owned->CreateObject("A");
  runtime.ActivateScene(std::move(owned));
  runtime.Frame(kDt);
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
  EXPECT_NE(cp->target, p->target);
}

// --- timed routines ---

struct Blinker : ComponentBase<Blinker> {
  static constexpr const char* kTypeName = "Blinker";
  int64_t resumedAt = -1;
  Routine WaitThenMark(double seconds) {
    co_await WaitSeconds(seconds);
    resumedAt = Time::frameCount();
  }
};

TEST_F(RuntimeFixture, RoutineResumesOnTheRightFrameAtEachTimeScale) {
  struct Case {
    float timeScale;
    int64_t framesAfterStart;
  } cases[] = {{1.0f, 6}, {0.5f, 12}, {2.0f, 3}};
  for (const Case& c : cases) {
    Runtime rt;
    auto owned = std::make_unique<Scene>("S");
    auto* b = owned->CreateObject("B")->AddComponent<Blinker>();
    rt.ActivateScene(std::move(owned));
    Time::SetTimeScale(c.timeScale);
    rt.Frame(kDt);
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
  EXPECT_EQ(runtime.routines().size(), 1u);
  Destroy(o);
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
  b->StartCoroutine(b->WaitThenMark(0.05));
  o->SetActive(false);
  o->SetActive(true);
  for (int i = 0; i < 10; ++i) runtime.Frame(kDt);
  EXPECT_EQ(b->resumedAt, -1);
}

TEST_F(RuntimeFixture, RealSecondsIgnoreTheTimeScale) {
  auto owned = std::make_unique<Scene>("S");
  auto* b = owned->CreateObject("B")->AddComponent<Blinker>();
  runtime.ActivateScene(std::move(owned));
  runtime.Frame(kDt);
  Time::SetTimeScale(0);
  int64_t start = Time::frameCount();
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
  int built = 0;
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
  runtime.DontDestroyOnLoad(keeper);

  EXPECT_TRUE(runtime.LoadScene(2));
  EXPECT_EQ(runtime.activeScene()->name(), "Splash");  // a load happens at the next frame
  runtime.Frame(kDt);
  EXPECT_EQ(runtime.activeScene()->name(), "Main");
  EXPECT_EQ(runtime.activeScene()->buildIndex(), 2);
  EXPECT_EQ(runtime.Find("InSplash"), nullptr);
  EXPECT_EQ(runtime.Find("DialogManager"), keeper);

  EXPECT_FALSE(runtime.LoadScene("Nowhere"));
  EXPECT_FALSE(runtime.LoadScene(7));
  runtime.SetBuildList({"Splash", "HomePage", "Main", "Broken"});
  EXPECT_FALSE(runtime.LoadSceneNow("Broken"));  // nothing changes when a scene cannot be built
  EXPECT_EQ(runtime.activeScene()->name(), "Main");
  EXPECT_EQ(built, 2);
}

}  // namespace
