#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

using namespace engine;

// Mesa's OpenGL keeps some allocations for the life of the process; not ours to find.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n";
}

namespace {

const std::string kSprites = std::string(SCHOOL_TEST_DATA) + "/sprites";

struct SceneFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  void SetUp() override {
    Screen::Set(1920, 1080, 160);
    SpriteLibrary::Instance().SetSearchPaths({kSprites});
    auto s = std::make_unique<Scene>("Test");
    scene = s.get();
    runtime.ActivateScene(std::move(s));
  }
  SceneObject* Object(const char* name, SceneObject* parent = nullptr, Vector3 pos = {}) {
    SceneObject* o = scene->CreateObject(name, parent);
    o->SetLocalPosition(pos);
    return o;
  }
  template <typename T> T* Add(SceneObject* o) {
    T* c = o->AddComponent<T>();
    runtime.WakeTree(*o);
    return c;
  }
  Camera* MakeCamera(float size, Vector3 pos = {0, 0, -10}) {
    SceneObject* o = Object("Main Camera", nullptr, pos);
    o->tag = "MainCamera";
    auto* cam = Add<Camera>(o);
    cam->orthographicSize = size;
    return cam;
  }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// --- camera ---

using CameraTest = SceneFixture;

TEST_F(CameraTest, ConversionsFollowTheOrthographicFormulasAtSeveralAspects) {
  struct Case {
    int w, h;
    float size;
    Vector3 cam, world, screen;
  };
  // screen.x = w/2 + (x - cx) * h / (2 size); screen.y = h/2 - (y - cy) * h / (2 size); z = world.z - cam.z
  const Case cases[] = {
      {1920, 1080, 5, {0, 0, -10}, {0, 0, 0}, {960, 540, 10}},
      {1920, 1080, 5, {0, 0, -10}, {5, 5, 0}, {960 + 540, 0, 10}},
      {1024, 768, 7.675f, {20.47f, 0, -10}, {20.47f - 10.235f, -7.675f, 0}, {512 - 10.235f * 768 / 15.35f, 768, 10}},
      {768, 1024, 2, {1, -1, -5}, {2, 0, 3}, {384 + 256, 512 - 256, 8}},
      {3000, 1000, 10, {0, 0, -10}, {-30, 10, 0}, {0, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " size " << c.size);
    Screen::Set(c.w, c.h, 160);
    Camera* cam = MakeCamera(c.size, c.cam);
    EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(c.w) / c.h);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.01f);
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f);
    Ray ray = cam->ScreenPointToRay(c.screen);
    ExpectNear(ray.origin, {c.world.x, c.world.y, c.cam.z});
    ExpectNear(ray.direction, {0, 0, 1});
    Destroy(cam->gameObject());
    runtime.Frame(0);
  }
}

TEST_F(CameraTest, ASizeOfNoHeightIsRefusedWithALogLine) {
  struct Case {
    float size;
    float shown;
    bool logged;
  } cases[] = {
      {0, 5, true}, {-2, 5, true}, {NAN, 5, true}, {INFINITY, 5, true}, {0.25f, 0.25f, false},
  };
  Log::SetCapture(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    SceneObject* o = Object("Cam");
    o->SetActive(false);
    auto* cam = Add<Camera>(o);
    cam->orthographicSize = c.size;  // as the scene file gave it, before the camera is enabled
    o->SetActive(true);
    EXPECT_EQ(cam->orthographicSize, c.shown);
    EXPECT_TRUE(std::isfinite(cam->pixelsPerUnit()));
    std::string log = Log::TakeCaptured();
    EXPECT_EQ(log.find("orthographicSize") != std::string::npos, c.logged) << log;
    Destroy(o);
    runtime.Frame(0);
  }
  Log::SetCapture(false);
}

TEST_F(CameraTest, TurnedCameraRoundTrips) {
  Camera* cam = MakeCamera(4, {3, 2, -10});
  cam->gameObject()->SetLocalEulerAngles({0, 0, 90});
  // Turned 90 degrees: the world's +y points to the screen's right.
  ExpectNear(cam->WorldToScreenPoint({3, 3, 0}), {960 + 135, 540, 10}, 0.01f);
  for (Vector3 p : {Vector3{0, 0, 0}, Vector3{-7, 4, 2}, Vector3{12.5f, -3, 0}})
    ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f);
}

// The conversions keep the view between calls: each change of what the view depends on,
// the camera's own or up its chain, read between them or not, must show in the next call.
TEST_F(CameraTest, ConversionsFollowEveryChangeOfTheView) {
  SceneObject* rig = Object("Rig", nullptr, {1, 0, 0});
  SceneObject* other = Object("Other", nullptr, {-4, 3, 0});
  Camera* cam = MakeCamera(5, {0, 0, -10});
  SceneObject* o = cam->gameObject();
  o->SetParent(rig, false);
  auto expected = [&](Vector3 world) {
    Vector3 p = o->position();
    float r = -o->eulerAngles().z * kDeg2Rad, ppu = Screen::height() / (2 * cam->orthographicSize);
    float dx = world.x - p.x, dy = world.y - p.y;
    float vx = dx * std::cos(r) - dy * std::sin(r), vy = dx * std::sin(r) + dy * std::cos(r);
    return Vector3{Screen::width() * 0.5f + vx * ppu, Screen::height() * 0.5f - vy * ppu, world.z - p.z};
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"nothing", [] {}},
      {"camera moved", [&] { o->SetLocalPosition({2, 1, -10}); }},
      {"parent moved", [&] { rig->SetLocalPosition({6, -2, 0}); }},
      {"parent moved twice unread", [&] { rig->SetLocalPosition({7, 0, 0}), rig->SetLocalPosition({8, 1, 0}); }},
      {"parent turned", [&] { rig->SetLocalEulerAngles({0, 0, 30}); }},
      {"camera turned", [&] { o->SetLocalEulerAngles({0, 0, -75}); }},
      {"moved to another parent", [&] { o->SetParent(other, false); }},
      {"that parent scaled", [&] { other->SetLocalScale({2, 2, 1}); }},
      {"made a root", [&] { o->SetParent(nullptr, true); }},
      {"size", [&] { cam->orthographicSize = 2.5f; }},
      {"screen", [&] { Screen::Set(1280, 720, 160); }},
      {"screen turned", [&] { Screen::Set(1080, 1920, 160); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    for (Vector3 w : {Vector3{0, 0, 0}, Vector3{3.5f, -2, 1}, Vector3{-9, 6, 0}}) {
      Vector3 s = expected(w);
      ExpectNear(cam->WorldToScreenPoint(w), s, 0.02f);
      ExpectNear(cam->ScreenToWorldPoint(s), w, 1e-3f);
    }
    Rect view = cam->viewRect();
    ExpectNear(cam->ScreenToWorldPoint({Screen::width() * 0.5f, Screen::height() * 0.5f, 0}),
               {view.x + view.width / 2, view.y + view.height / 2, o->position().z}, 1e-3f);
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  auto* other = Add<Camera>(Object("Other"));
  EXPECT_EQ(Camera::main(), other);
  Camera* tagged = MakeCamera(5);
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), other);
  other->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// --- draw order ---

TEST(DrawOrderTest, SortsByGroupThenOrderThenDepthThenSceneOrder) {
  auto key = [](std::initializer_list<DrawKeyLevel> levels) {
    DrawKey k;
    for (const DrawKeyLevel& l : levels) k.levels[k.count++] = l;
    return k;
  };
  struct Case {
    const char* what;
    std::vector<DrawKey> keys;
    std::vector<size_t> expected;
  };
  const Case cases[] = {
      {"sorting order first", {key({{5, 0, 0}}), key({{-1, 0, 1}}), key({{0, 0, 2}})}, {1, 2, 0}},
      {"further (larger z) first at equal order", {key({{0, -1, 0}}), key({{0, 3, 1}}), key({{0, 0, 2}})}, {1, 2, 0}},
      {"order beats depth", {key({{1, 9, 0}}), key({{0, -9, 1}})}, {1, 0}},
      {"scene order breaks ties, stable for equal keys", {key({{0, 0, 3}}), key({{0, 0, 1}}), key({{0, 0, 1}})}, {1, 2, 0}},
      // A group at order 1 holding an order -100 renderer draws above a lone order 0 renderer.
      {"group sorts as one unit", {key({{1, 0, 0}, {-100, 0, 1}}), key({{0, 0, 2}}), key({{1, 0, 0}, {-200, 0, 3}})}, {1, 2, 0}},
      {"inside a group, the usual rules", {key({{0, 0, 0}, {2, 0, 1}}), key({{0, 0, 0}, {2, 5, 2}}), key({{0, 0, 0}, {0, 0, 3}})}, {2, 1, 0}},
      {"two groups at one order: scene order of the groups", {key({{3, 0, 10}, {9, 0, 11}}), key({{3, 0, 4}, {0, 0, 12}})}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SortDrawOrder(c.keys), c.expected);
  }
}

using DrawListTest = SceneFixture;

TEST_F(DrawListTest, SceneSettingsGiveTheExpectedOrder) {
  struct Case {
    const char* name;
    const char* parent;  // null: a root
    int group;           // the object's SortingGroup order, or INT32_MIN for none
    int order;           // the SpriteRenderer's order, or INT32_MIN for none
    float z;
  };
  const int none = INT32_MIN;
  const Case cases[] = {
      {"Back", nullptr, none, -5, 0},
      {"Far", nullptr, none, 0, 2},
      {"Near", nullptr, none, 0, -2},
      {"Table", nullptr, 2, none, 0},
      {"TableTop", "Table", none, -50, 0},
      {"TableLeg", "Table", none, -60, 0},
      {"Cup", nullptr, none, 1, 0},
      {"Front", nullptr, none, 3, 0},
      {"Plain", nullptr, none, 0, 0},
      {"Plain2", nullptr, none, 0, 0},
  };
  for (const Case& s : cases) {
    SceneObject* parent = s.parent ? scene->FindByName(s.parent) : nullptr;
    SceneObject* o = Object(s.name, parent, {0, 0, s.z});
    if (s.group != none) Add<SortingGroup>(o)->sortingOrder = s.group;
    if (s.order != none) {
      auto* sr = Add<SpriteRenderer>(o);
      sr->sprite = "red_square";
      sr->sortingOrder = s.order;
    }
  }
  SpriteRenderer* hidden = Add<SpriteRenderer>(Object("Disabled"));
  hidden->sprite = "red_square";
  hidden->SetEnabled(false);
  Add<SpriteRenderer>(Object("NoSprite"));

  DrawList list;
  CollectDrawList({scene}, list);
  std::vector<std::string> names;
  for (const DrawItem& i : list.items) names.push_back(i.component->gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Back", "Far", "Plain", "Plain2", "Near", "Cup", "TableLeg", "TableTop", "Front"}));
}

TEST_F(DrawListTest, CullsSpritesOutsideTheView) {
  for (float x : {0.0f, 30.0f, -30.0f}) Add<SpriteRenderer>(Object("S", nullptr, {x, 0, 0}))->sprite = "red_square";
  Rect view{-5, -5, 10, 10};
  DrawList list;
  CollectDrawList({scene}, list, &view);
  EXPECT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.culled, 2);
}

// A room outside the view is passed over whole; whatever brings part of it into view
// (a move anywhere up its chain or deep in a figure, a re-parenting, showing, enabling, a sprite, a size, a
// new component or child) must show in the next frame's list, the same as a full walk.
TEST_F(DrawListTest, KeptRoomBoundsFollowEveryChangeThatBringsARoomIntoView) {
  struct Room {
    SceneObject *a, *b, *layer, *b1, *deep, *hidden, *empty, *arm;
    SpriteRenderer *off, *plain, *wide;
  };
  struct Case {
    const char* what;
    std::function<void(DrawListTest&, Room&)> change;
    const char* shown;  // the object that comes into view
  };
  const std::vector<Case> cases = {
      {"a sprite moves", [](auto&, Room& r) { r.b1->SetLocalPosition({-30, 0, 0}); }, "B1"},
      {"its room moves", [](auto&, Room& r) { r.b->SetLocalPosition({0, 0, 0}); }, "B1"},
      {"a part of a figure moves", [](auto&, Room& r) { r.arm->SetLocalPosition({-30, 0, 0}); }, "Arm"},
      {"its layer grows", [](auto&, Room& r) { r.layer->SetLocalScale({2, 2, 1}); }, "Deep"},
      {"its layer moves", [](auto&, Room& r) { r.layer->SetLocalPosition({-15, 0, 0}); }, "Deep"},
      {"carried to the room in view", [](auto&, Room& r) { r.b1->SetParent(r.a, false); }, "B1"},
      {"carried, keeping its place", [](auto&, Room& r) { r.b1->SetParent(r.a, true); r.b1->SetPosition({1, 0, 0}); },
       "B1"},
      {"shown", [](auto&, Room& r) { r.hidden->SetActive(true); }, "Hidden"},
      {"enabled", [](auto&, Room& r) { r.off->SetEnabled(true); }, "Off"},
      {"given a sprite", [](auto&, Room& r) { r.plain->sprite = "red_square"; }, "Plain"},
      {"a fill widened", [](auto&, Room& r) { r.wide->size = {60, 1}; }, "Wide"},
      {"a renderer added",
       [](DrawListTest& t, Room& r) { t.Add<SpriteRenderer>(r.empty)->sprite = "red_square"; }, "Empty"},
      {"a child added",
       [](DrawListTest& t, Room& r) { t.Add<SpriteRenderer>(t.Object("New", r.layer, {-30, 0, 0}))->sprite = "red_square"; },
       "New"},
  };
  auto names = [](const DrawList& l) {
    std::vector<std::string> out;
    for (const DrawItem& i : l.items) out.push_back(i.component->gameObject()->name);
    return out;
  };
  const Rect view{-5, -5, 10, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runtime.ActivateScene(std::make_unique<Scene>(c.what));
    scene = runtime.activeScene();
    auto sprite = [&](const char* name, SceneObject* parent, Vector3 at) {
      auto* sr = Add<SpriteRenderer>(Object(name, parent, at));
      sr->sprite = "red_square";
      return sr;
    };
    SceneObject* row = Object("Row");
    Room r{};
    r.a = Object("RoomA", row);
    sprite("A1", r.a, {});
    r.b = Object("RoomB", row, {30, 0, 0});
    r.layer = Object("Layer", r.b);
    r.b1 = sprite("B1", r.layer, {})->gameObject();
    r.deep = sprite("Deep", r.layer, {-15, 0, 0})->gameObject();  // at 15; at 0 when its layer doubles or moves
    r.hidden = sprite("Hidden", r.layer, {-30, 0, 0})->gameObject();
    r.hidden->SetActive(false);
    r.off = sprite("Off", r.layer, {-30, 0, 0});
    r.off->SetEnabled(false);
    r.plain = Add<SpriteRenderer>(Object("Plain", r.layer, {-30, 0, 0}));
    r.wide = Add<SpriteRenderer>(Object("Wide", r.layer, {-10, 0, 0}));
    r.wide->drawMode = SpriteDrawMode::Solid;
    r.empty = Object("Empty", r.layer, {-30, 0, 0});
    Add<SpriteMask>(Object("Mask", r.layer))->sprite = "ball";
    r.arm = sprite("Arm", sprite("Figure", r.layer, {})->gameObject(), {})->gameObject();

    SubtreeBoundsCache cache;
    DrawList kept, walked;
    CollectDrawList({scene}, kept, &view, &cache);
    const int made = cache.rebuilt();
    CollectDrawList({scene}, kept, &view, &cache);
    EXPECT_EQ(cache.rebuilt(), made) << "a still frame makes no bounds again";
    EXPECT_EQ(names(kept), std::vector<std::string>{"A1"});
    EXPECT_EQ(kept.masks.size(), 1u) << "a mask of a room passed over still cuts";

    c.change(*this, r);
    CollectDrawList({scene}, kept, &view, &cache);
    CollectDrawList({scene}, walked, &view);
    EXPECT_EQ(names(kept), names(walked));
    EXPECT_EQ(kept.culled, walked.culled);
    EXPECT_EQ(kept.masks.size(), walked.masks.size());
    const std::vector<std::string> shown = names(kept);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.shown), shown.end());
  }
}

// --- sprites without a screen ---

TEST(SvgSizeTest, ReadsViewBoxElseWidthAndHeight) {
  struct Case {
    const char* svg;
    bool ok;
    float w, h;
  };
  const Case cases[] = {
      {R"(<svg viewBox="0 0 200 100"></svg>)", true, 200, 100},
      {R"(<?xml version="1.0"?><svg xmlns="x" width="50" height="20" viewBox="10,10 300 150">)", true, 300, 150},
      {R"(<svg width="64px" height='32'>)", true, 64, 32},
      {R"(<svg width="10cm" height="5cm">)", false, 0, 0},
      {R"(<svg viewBox="0 0 0 10">)", false, 0, 0},
      {"not an svg", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    float w = 0, h = 0;
    EXPECT_EQ(ParseSvgSize(c.svg, w, h), c.ok);
    if (c.ok) {
      EXPECT_FLOAT_EQ(w, c.w);
      EXPECT_FLOAT_EQ(h, c.h);
    }
  }
}

TEST(SpriteLibraryTest, WorldSizeIsTheViewBoxOverAHundred) {
  SpriteLibrary::Instance().SetSearchPaths({kSprites});
  Vector2 ball = SpriteLibrary::Instance().WorldSize("ball");
  EXPECT_FLOAT_EQ(ball.x, 2);
  EXPECT_FLOAT_EQ(ball.y, 2);
  Vector2 brick = SpriteLibrary::Instance().WorldSize("brick");
  EXPECT_FLOAT_EQ(brick.x, 1);
  EXPECT_FLOAT_EQ(brick.y, 0.5f);
}

// --- particles ---

using ParticleTest = SceneFixture;

TEST_F(ParticleTest, EmitsAtTheRateAndParticlesDieAtTheirLifetime) {
  Random::InitState(1);
  auto* ps = Add<ParticleSystem>(Object("Drops", nullptr, {1, 2, 0}));
  EXPECT_TRUE(ps->isPlaying());  // plays on awake
  ps->emissionRate = 10;
  ps->startLifetime = 0.55f;
  ps->startSpeed = 1;
  ps->direction = -90;
  ps->spread = 0;
  ps->gravity = {0, -10};
  for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 5);
  // The first one left at (1, 2) straight down; 0.4 s later: v = -1 - 10 * 0.4, stepped.
  EXPECT_NEAR(ps->particles()[0].position.x, 1, 1e-5);
  EXPECT_LT(ps->particles()[0].position.y, 2 - 0.4f);
  ps->Simulate(0.1f);  // the first reaches 0.5 s, still alive; one more born
  EXPECT_EQ(ps->particleCount(), 6);
  ps->Simulate(0.1f);  // the first passes 0.55 s and goes; one more born
  EXPECT_EQ(ps->particleCount(), 6);

  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 5);  // no new ones; the old ones live out
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, NonLoopingStopsAfterItsDurationAndMaxIsKept) {
  ParticleSystem* ps = Add<ParticleSystem>(Object("Food"));
  ps->looping = false;
  ps->duration = 0.25f;
  ps->emissionRate = 40;
  ps->startLifetime = 10;
  ps->maxParticles = 8;
  ps->Play();
  for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 8);  // 10 wanted in 0.25 s, capped
  ps->endColor = {1, 1, 1, 0};
  Particle p;
  p.lifetime = 2;
  p.age = 1;
  EXPECT_FLOAT_EQ(ps->ColorOf(p).a, 0.5f);
}

// --- UI without a screen ---

using UITest = SceneFixture;

TEST_F(UITest, PlacementScalesReferencePixelsAndAnchors) {
  Screen::Set(1280, 720, 160);  // two thirds of the reference height
  SceneObject* root = Object("Canvas");
  Add<Canvas>(root);
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected;  // canvas space, y up
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 150}, {640 - 100, 360 - 50, 200, 100}},
      {{0, 0}, {0, 0}, {0, 0}, {30, 60}, {90, 90}, {20, 40, 60, 60}},
      {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {150, 150}, {1280 - 100, 720 - 100, 100, 100}},
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-60, 120}, {20, 0, 1240, 80}},  // stretched along the bottom
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
  };
  for (const Case& c : cases) {
    SceneObject* o = Object("E", root);
    auto* rt = Add<RectTransform>(o);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.pos;
    rt->sizeDelta = c.size;
    UIPlacement p;
    ASSERT_TRUE(rt->Placement(p));
    EXPECT_NEAR(p.rect.x, c.expected.x, 1e-3);
    EXPECT_NEAR(p.rect.y, c.expected.y, 1e-3);
    EXPECT_NEAR(p.rect.width, c.expected.width, 1e-3);
    EXPECT_NEAR(p.rect.height, c.expected.height, 1e-3);
  }
  // Screen points are top-left: the bottom-left element above spans y 720-100 .. 720-40 on screen.
  SceneObject* corner = root->GetChild(1);
  EXPECT_TRUE(corner->GetComponent<RectTransform>()->ContainsScreenPoint({50, 650}));
  EXPECT_FALSE(corner->GetComponent<RectTransform>()->ContainsScreenPoint({50, 700}));
  EXPECT_FALSE(corner->GetComponent<RectTransform>()->ContainsScreenPoint({50, 20}));
  // A halved scale shrinks the element about its pivot.
  corner->SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_FALSE(corner->GetComponent<RectTransform>()->ContainsScreenPoint({75, 655}));
  EXPECT_TRUE(corner->GetComponent<RectTransform>()->ContainsScreenPoint({45, 675}));
}

TEST_F(UITest, ButtonClicksOnPressAndReleaseInside) {
  SceneObject* root = Object("Canvas");
  Add<Canvas>(root);
  SceneObject* o = Object("Play", root);
  auto* rt = Add<RectTransform>(o);
  rt->sizeDelta = {200, 100};  // screen x 860..1060, y 490..590
  Add<UIImage>(o);
  auto* button = Add<UIButton>(o);
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  UISystem ui;

  struct Step {
    PointerPhase phase;
    Vector2 point;
    int pointer;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int clicks;
    bool pressedAfter;
  };
  const Vector2 in{960, 540}, in2{1000, 500}, out{100, 100};
  const Case cases[] = {
      {"down and up inside", {{PointerPhase::Began, in, 0}, {PointerPhase::Ended, in, 0}}, 1, false},
      {"slides about, comes back, up inside",
       {{PointerPhase::Began, in, 0}, {PointerPhase::Moved, out, 0}, {PointerPhase::Moved, in2, 0}, {PointerPhase::Ended, in2, 0}}, 1, false},
      {"up outside", {{PointerPhase::Began, in, 0}, {PointerPhase::Moved, out, 0}, {PointerPhase::Ended, out, 0}}, 0, false},
      {"down outside, up inside", {{PointerPhase::Began, out, 0}, {PointerPhase::Ended, in, 0}}, 0, false},
      {"cancelled", {{PointerPhase::Began, in, 0}, {PointerPhase::Canceled, in, 0}}, 0, false},
      {"another finger's release", {{PointerPhase::Began, in, 1}, {PointerPhase::Ended, in, 2}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    for (const Step& s : c.steps) ui.HandlePointer(s.phase, s.point, s.pointer);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(button->isPressed(), c.pressedAfter);
    ui.HandlePointer(PointerPhase::Canceled, in, 1);
  }

  // The UI keeps a press that began on it; the world gets the rest.
  EXPECT_TRUE(ui.HandlePointer(PointerPhase::Began, in, 3));
  EXPECT_TRUE(ui.HandlePointer(PointerPhase::Moved, out, 3));
  EXPECT_TRUE(ui.HandlePointer(PointerPhase::Ended, out, 3));
  EXPECT_FALSE(ui.HandlePointer(PointerPhase::Began, out, 4));
  EXPECT_FALSE(ui.HandlePointer(PointerPhase::Ended, in, 4));

  button->interactable = false;
  clicks = 0;
  button->Click();
  ui.HandlePointer(PointerPhase::Began, in, 0);
  ui.HandlePointer(PointerPhase::Ended, in, 0);
  EXPECT_EQ(clicks, 0);
  button->interactable = true;
  button->Click();
  EXPECT_EQ(clicks, 1);
}

// Hears the calls UI elements make on content's behalf.
struct CallLog : ComponentBase<CallLog>, UIEventReceiver {
  static constexpr const char* kTypeName = "CallLog";
  std::vector<std::string> calls;
  bool OnUIEvent(std::string_view call, bool argument) override {
    if (call == "Unknown") return false;
    calls.push_back(std::string(call) + (argument ? "(true)" : "(false)"));
    return true;
  }
};

TEST_F(UITest, ButtonTellsOfThePressAndOfItsEndAsWellAsTheClick) {
  SceneObject* root = Object("Canvas");
  Add<Canvas>(root);
  auto* log = Add<CallLog>(Object("Menu"));
  SceneObject* o = Object("Reset", root);
  Add<RectTransform>(o)->sizeDelta = {200, 100};
  Add<UIImage>(o);
  auto* button = Add<UIButton>(o);
  SceneObject* target = log->gameObject();
  button->onPointerDown = {{target, "SetResetFlag", true}};
  button->onPointerUp = {{target, "SetResetFlag", false}};
  button->onClick = {{target, "Clicked", false}, {target, "Unknown", false}};
  UISystem ui;
  const Vector2 in{960, 540}, out{100, 100};
  struct Case {
    const char* what;
    std::vector<std::pair<PointerPhase, Vector2>> steps;
    std::vector<std::string> calls;
  } cases[] = {
      {"held and lifted inside", {{PointerPhase::Began, in}, {PointerPhase::Stationary, in}, {PointerPhase::Ended, in}},
       {"SetResetFlag(true)", "SetResetFlag(false)", "Clicked(false)"}},
      {"lifted outside", {{PointerPhase::Began, in}, {PointerPhase::Moved, out}, {PointerPhase::Ended, out}},
       {"SetResetFlag(true)", "SetResetFlag(false)"}},
      {"cancelled", {{PointerPhase::Began, in}, {PointerPhase::Canceled, in}}, {"SetResetFlag(true)", "SetResetFlag(false)"}},
      {"down outside", {{PointerPhase::Began, out}, {PointerPhase::Ended, in}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log->calls.clear();
    for (auto& [phase, point] : c.steps) ui.HandlePointer(phase, point, 0);
    EXPECT_EQ(log->calls, c.calls);
  }
  // A button switched off under the finger ends the press: a hold never outlives its button.
  log->calls.clear();
  ui.HandlePointer(PointerPhase::Began, in, 0);
  o->SetActive(false);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"SetResetFlag(true)", "SetResetFlag(false)"}));
  EXPECT_FALSE(button->isPressed());
}

TEST_F(UITest, AnElementsLocalPositionMovesItInReferencePixels) {
  Screen::Set(960, 540, 160);  // half the reference
  SceneObject* root = Object("Canvas");
  Add<Canvas>(root);
  SceneObject* o = Object("Cloud", root);
  auto* rt = Add<RectTransform>(o);
  rt->anchoredPosition = {100, 0};
  rt->sizeDelta = {200, 200};
  o->SetLocalPosition({-300, 40, 0});  // what a tween or a clip moves
  UIPlacement p;
  ASSERT_TRUE(rt->Placement(p));
  EXPECT_NEAR(p.rect.center().x, 480 + (100 - 300) * 0.5f, 1e-3);
  EXPECT_NEAR(p.rect.center().y, 270 + 40 * 0.5f, 1e-3);
}

// --- with a screen: headless OpenGL ---

struct HeadlessFixture : SceneFixture {
  static Platform* platform;
  static void SetUpTestSuite() {
    platform = new Platform();
    PlatformOptions o;
    o.headless = true;
    o.width = 320;
    o.height = 240;
    if (!platform->Open(o)) {
      delete platform;
      platform = nullptr;
    }
  }
  // The screen stays open until the process ends: closing it unloads Mesa, whose few
  // allocations kept for the process's life would then look like leaks to LeakSanitizer.
  static void TearDownTestSuite() {}
  std::unique_ptr<RenderSystem> render;
  void SetUp() override {
    if (!platform) GTEST_SKIP() << "no headless display with a renderer here (SDL offscreen driver failed)";
    SceneFixture::SetUp();
    platform->RefreshScreenSize();
    render = std::make_unique<RenderSystem>(platform->renderer());
    render->SetPresentEachFrame(false);
  }
  void TearDown() override { render.reset(); }

  // The screen's colour at a pixel (top left origin) after drawing a frame.
  SDL_Color PixelAt(int x, int y) {
    std::string path = (std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()) + ".png")).string();
    EXPECT_TRUE(render->SaveScreenshot(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!std::getenv("RENDER_TEST_KEEP")) std::remove(path.c_str());
    SDL_Color c{0, 0, 0, 0};
    if (!s) {
      ADD_FAILURE() << "screenshot unreadable: " << IMG_GetError();
      return c;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    c = {p[0], p[1], p[2], p[3]};
    SDL_FreeSurface(rgba);
    return c;
  }
  SpriteRenderer* Sprite(const char* name, const char* sprite, Vector3 pos, int order = 0) {
    auto* sr = Add<SpriteRenderer>(Object(name, nullptr, pos));
    sr->sprite = sprite;
    sr->sortingOrder = order;
    return sr;
  }
};
Platform* HeadlessFixture::platform = nullptr;

void ExpectColor(SDL_Color c, int r, int g, int b, int tolerance = 6) {
  EXPECT_NEAR(c.r, r, tolerance);
  EXPECT_NEAR(c.g, g, tolerance);
  EXPECT_NEAR(c.b, b, tolerance);
}

using HeadlessRenderTest = HeadlessFixture;

TEST_F(HeadlessRenderTest, UsesAnOpenGLRenderer) {
  EXPECT_TRUE(platform->rendererName().rfind("opengl", 0) == 0) << platform->rendererName();
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 240);
}

TEST_F(HeadlessRenderTest, ScreenshotShowsTheSceneInDrawOrder) {
  // 240 pixels tall over 4 units: 60 pixels a unit; the centre is (160, 120).
  Camera* cam = MakeCamera(2);
  cam->backgroundColor = {0, 0, 1, 1};
  // The square spans x 130..190; the others half overlap it, one above, one below.
  Sprite("Square", "red_square", {0, 0, 0});
  SpriteRenderer* over = Sprite("Over", "white_square", {0.5f, 0, 0}, 1);
  over->color = {0, 1, 0, 1};
  Sprite("Under", "white_square", {-0.5f, 0, 0}, -1)->color = {1, 1, 0, 1};
  ExpectColor(PixelAt(150, 120), 255, 0, 0);
  ExpectColor(PixelAt(175, 120), 0, 255, 0);
  ExpectColor(PixelAt(110, 120), 255, 255, 0);
  ExpectColor(PixelAt(5, 5), 0, 0, 255);
  over->sortingOrder = -2;  // now under both
  ExpectColor(PixelAt(175, 120), 255, 0, 0);
  ExpectColor(PixelAt(205, 120), 0, 255, 0);
  EXPECT_GE(render->lastFrame().drawn, 2);
}

// A picture kept from the loop's own draw: asked for during a frame, taken by the next
// Render with what `before` changed, and read before presenting; one at a time, and only
// where the loop draws.
TEST_F(HeadlessRenderTest, ACaptureIsReadFromTheNextDrawOfTheLoop) {
  Camera* cam = MakeCamera(2);
  cam->backgroundColor = {0, 0, 1, 1};
  SpriteRenderer* button = Sprite("Button", "red_square", {0, 0, 0});
  int befores = 0, dones = 0;
  ScreenPixels kept;
  auto request = [&] {
    RenderSystem::CaptureRequest r;
    r.what = "test capture";
    r.before = [&] {
      ++befores;
      button->SetEnabled(false);
    };
    r.done = [&](bool ok, ScreenPixels& pixels) {
      ++dones;
      EXPECT_TRUE(ok);
      kept = std::move(pixels);
      button->SetEnabled(true);
    };
    return r;
  };
  EXPECT_FALSE(render->RequestCapture(request()));  // nothing draws each frame here
  render->SetDrawnByLoop(true);
  ASSERT_TRUE(render->RequestCapture(request()));
  EXPECT_FALSE(render->RequestCapture(request()));  // one waits already
  EXPECT_EQ(befores, 0);
  render->Render();
  EXPECT_EQ(befores, 1);
  EXPECT_EQ(dones, 1);
  ASSERT_EQ(kept.width, 320);
  ASSERT_EQ(kept.height, 240);
  EXPECT_EQ(kept.argb[120 * 320 + 160], 0xFF0000FFu);  // the background where the button was
  EXPECT_TRUE(button->enabled());
  ExpectColor(PixelAt(160, 120), 255, 0, 0);  // drawn as before on the frames after
  render->Render();
  EXPECT_EQ(dones, 1);
  EXPECT_TRUE(render->RequestCapture(request()));  // and another may be asked for
}

// Frames drawn while a room is out of view keep its bounds; what leaves it for the view
// is drawn on the frame it arrives.
TEST_F(HeadlessRenderTest, WhatComesFromARoomOutOfViewIsDrawnOnArrival) {
  Camera* cam = MakeCamera(2);
  cam->backgroundColor = {0, 0, 1, 1};
  SceneObject* row = Object("Row");
  SceneObject* here = Object("Here", row);
  SceneObject* far = Object("Far", row, {40, 0, 0});
  SceneObject* shelf = Object("Shelf", far);
  SpriteRenderer* toy = Add<SpriteRenderer>(Object("Toy", shelf));
  toy->sprite = "red_square";
  SpriteRenderer* child = Add<SpriteRenderer>(Object("Child", shelf, {1, 0, 0}));
  child->sprite = "white_square";
  ExpectColor(PixelAt(160, 120), 0, 0, 255);
  EXPECT_GE(render->lastFrame().culled, 2);
  toy->gameObject()->SetPosition({0, 0, 0});  // slid out of the far room into view
  ExpectColor(PixelAt(160, 120), 255, 0, 0);
  child->gameObject()->SetParent(here, true);  // carried into this room, still far away
  ExpectColor(PixelAt(160, 120), 255, 0, 0);
  child->gameObject()->SetLocalPosition({0, 0, -1});
  ExpectColor(PixelAt(160, 120), 255, 255, 255);
  shelf->SetLocalPosition({-40, 0, 0});  // the rest of the far room comes too
  child->gameObject()->SetActive(false);
  toy->gameObject()->SetLocalPosition({0, 0, 0});
  ExpectColor(PixelAt(160, 120), 255, 0, 0);
}

TEST_F(HeadlessRenderTest, MaskShowsOnlyInsideItsShape) {
  Camera* cam = MakeCamera(2);
  cam->backgroundColor = {0, 0, 0, 1};
  // A 2 x 2 ball mask over a 3 x 3 tiled red square: the corners of the square are outside the ball.
  SpriteRenderer* sq = Sprite("Masked", "red_square", {0, 0, 0});
  sq->drawMode = SpriteDrawMode::Tiled;
  sq->size = {3, 3};
  sq->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  Add<SpriteMask>(Object("Mask"))->sprite = "ball";
  SpriteRenderer* outside = Sprite("Outside", "white_square", {0, 0, 0}, 5);
  outside->drawMode = SpriteDrawMode::Tiled;
  outside->size = {3.6f, 0.3f};
  outside->color = {0, 1, 0, 1};
  outside->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;

  ExpectColor(PixelAt(160, 100), 255, 0, 0);           // inside the ball
  ExpectColor(PixelAt(160 - 80, 120 - 80), 0, 0, 0);   // the square's corner, outside the ball
  ExpectColor(PixelAt(160 + 100, 120), 0, 255, 0);     // the green bar outside the ball
  ExpectColor(PixelAt(160, 120), 255, 0, 0);           // the bar is hidden inside the ball
  EXPECT_EQ(render->lastFrame().maskedRuns, 2);
}

// A masked picture is kept from frame to frame while nothing in it changes; each change
// of a masked sprite, of the mask or of the sprites' textures shows on the next frame.
TEST_F(HeadlessRenderTest, AMaskedPictureFollowsEachChange) {
  Camera* cam = MakeCamera(2);
  cam->backgroundColor = {0, 0, 0, 1};
  SpriteRenderer* sq = Sprite("Masked", "white_square", {0, 0, 0});
  sq->drawMode = SpriteDrawMode::Tiled;
  sq->size = {3, 3};
  sq->color = {1, 0, 0, 1};
  sq->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  SceneObject* mask = Object("Mask");
  Add<SpriteMask>(mask)->sprite = "ball";
  ExpectColor(PixelAt(160, 120), 255, 0, 0);
  ExpectColor(PixelAt(160, 120), 255, 0, 0);  // the kept picture
  struct Step {
    const char* what;
    std::function<void()> change;
    int x, y;
    SDL_Color expected;
  };
  const Step steps[] = {
      {"colour", [&] { sq->color = {0, 1, 0, 1}; }, 160, 120, {0, 255, 0, 0}},
      {"the sprite moves", [&] { sq->gameObject()->SetLocalPosition({2.5f, 0, 0}); }, 130, 120, {0, 0, 0, 0}},
      {"the mask moves", [&] { mask->SetLocalPosition({1.5f, 0, 0}); }, 250, 120, {0, 255, 0, 0}},
      {"the sprite", [&] { sq->sprite = "red_square"; sq->color = {1, 1, 1, 1}; }, 250, 120, {255, 0, 0, 0}},
      {"the textures are dropped", [&] { render->context().sprites().Clear(); }, 250, 120, {255, 0, 0, 0}},
      {"switched off", [&] { sq->SetEnabled(false); }, 250, 120, {0, 0, 0, 0}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    ExpectColor(PixelAt(s.x, s.y), s.expected.r, s.expected.g, s.expected.b);
  }
}

// A cover of flat colour needs no picture: it fills its size, and blends by its alpha.
TEST_F(HeadlessRenderTest, SolidFillCoversItsSizeInItsColourAndBlendsByAlpha) {
  MakeCamera(2)->backgroundColor = {0, 0, 0, 1};
  SpriteRenderer* fill = Sprite("Fill", "", {0, 0, 0});
  fill->drawMode = SpriteDrawMode::Solid;
  fill->size = {2, 1};
  fill->color = {1, 0, 0, 1};
  SpriteRenderer* veil = Sprite("Veil", "", {0.5f, 0, 0}, 1);
  veil->drawMode = SpriteDrawMode::Solid;
  veil->size = {1, 1};
  veil->color = {1, 1, 1, 0.5f};
  ExpectColor(PixelAt(160 - 40, 120), 255, 0, 0);      // the red fill alone
  ExpectColor(PixelAt(160 + 45, 120), 255, 128, 128);  // half white over red
  ExpectColor(PixelAt(160 - 70, 120), 0, 0, 0);        // past the fill's width
  ExpectColor(PixelAt(160 - 40, 120 - 40), 0, 0, 0);   // above its height
  EXPECT_EQ(render->lastFrame().drawn, 2);
}

TEST_F(HeadlessRenderTest, MissingOrBrokenSvgLogsOnceAndDrawsAPlaceholder) {
  Log::SetCapture(true);
  SpriteCache& cache = render->context().sprites();
  for (const char* name : {"no_such_sprite", "broken"}) {
    SCOPED_TRACE(name);
    const SpriteTexture& t = cache.Get(name);
    EXPECT_TRUE(t.placeholder);
    EXPECT_NE(t.texture, nullptr);
    std::string log = Log::TakeCaptured();
    EXPECT_NE(log.find(name), std::string::npos) << log;
    EXPECT_NE(log.find("placeholder"), std::string::npos) << log;
    cache.Get(name);
    EXPECT_EQ(Log::TakeCaptured(), "");  // once, not every frame
  }
  Log::SetCapture(false);
  // The placeholder is visible: magenta shows on a black screen.
  MakeCamera(2)->backgroundColor = {0, 0, 0, 1};
  SpriteRenderer* missing = Sprite("Missing", "no_such_sprite", {0, 0, 0});
  missing->drawMode = SpriteDrawMode::Tiled;
  missing->size = {4, 4};
  bool magenta = false;
  for (int x = 150; x < 170; x += 3)
    if (SDL_Color c = PixelAt(x, 120); c.r > 200 && c.g < 40 && c.b > 200) magenta = true;
  EXPECT_TRUE(magenta);
}

TEST_F(HeadlessRenderTest, SvgRasterisedOncePerDensity) {
  MakeCamera(2);
  Sprite("A", "ball", {0, 0, 0});
  Sprite("B", "ball", {1, 0, 0});
  SpriteCache& cache = render->context().sprites();
  for (int i = 0; i < 3; ++i) render->DrawFrame();
  EXPECT_EQ(cache.rasterisations(), 1);
  EXPECT_EQ(cache.hits(), 5);
  EXPECT_FLOAT_EQ(cache.density(), 60);
  EXPECT_EQ(cache.Get("ball").width, 120);  // a 2-unit ball at 60 pixels a unit
  Camera::main()->orthographicSize = 2.2f;  // a tenth: kept
  render->DrawFrame();
  EXPECT_EQ(cache.rasterisations(), 1);
  Camera::main()->orthographicSize = 1;     // twice the density: rasterised again
  render->DrawFrame();
  EXPECT_EQ(cache.rasterisations(), 2);
  EXPECT_EQ(cache.Get("ball").width, 240);
}

TEST_F(HeadlessRenderTest, SpritesAlongTheRowAndAnimationFramesAreReadyBeforeAnyFrameShowsThem) {
  Camera* cam = MakeCamera(2);
  Sprite("Here", "ball", {0, 0, 0});
  Sprite("Far", "red_square", {40, 0, 0});
  Sprite("Near", "brick", {20, 0, 0});
  SpriteLibrary::Instance().Expect("white_square");  // an animation frame, in no renderer yet
  SpriteCache& cache = render->context().sprites();
  struct Step {
    float size;  // the camera's: 1 doubles the density, and every texture is made again
    int onDemand;
  };
  for (Step step : {Step{2, 1}, Step{1, 2}}) {
    SCOPED_TRACE(step.size);
    cam->orthographicSize = step.size;
    cam->gameObject()->SetLocalPosition({0, 0, -10});
    render->DrawFrame();  // the first frame rasterises what it shows; the rest is queued
    EXPECT_EQ(cache.onDemandRasterisations(), step.onDemand);
    cache.FinishPrefetch();
    EXPECT_EQ(cache.prefetchPending(), 0u);
    EXPECT_EQ(cache.size(), 4u);
    for (float x : {20.0f, 40.0f, 0.0f}) {
      cam->gameObject()->SetLocalPosition({x, 0, -10});
      render->DrawFrame();
    }
    EXPECT_EQ(cache.onDemandRasterisations(), step.onDemand);  // no frame waited for art
    EXPECT_EQ(cache.Get("white_square").width, static_cast<int>(120 / step.size));  // 1 unit wide
  }
  EXPECT_EQ(cache.rasterisations(), 8);
}

TEST_F(HeadlessRenderTest, APrefetchedSpriteAskedForEarlyOrClearedIsMadeOnceOrNotAtAll) {
  MakeCamera(2);
  render->DrawFrame();
  SpriteCache& cache = render->context().sprites();
  cache.Prefetch("ball");
  cache.Prefetch("ball");
  EXPECT_EQ(cache.Get("ball").width, 120);  // ready or not, Get has it now
  cache.FinishPrefetch();
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.rasterisations(), 1);  // the worker's copy or the frame's, never both
  for (const char* name : {"brick", "red_square", "white_square"}) cache.Prefetch(name);
  cache.Prefetch("no_such_sprite");  // nothing to rasterise: Get gives the placeholder
  EXPECT_EQ(cache.prefetchPending(), 3u);
  cache.Clear();
  cache.FinishPrefetch();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.prefetchPending(), 0u);
  // Switched off, a frame queues nothing.
  Sprite("Far", "brick", {40, 0, 0});
  render->SetPrefetch(false);
  render->DrawFrame();
  EXPECT_EQ(cache.prefetchPending(), 0u);
}

// A tiny view asks for sprites far past the int range: they come out at the largest texture.
TEST_F(HeadlessRenderTest, AHugeDensityRasterisesAtTheLargestTexture) {
  MakeCamera(1e-30f);
  Sprite("A", "ball", {0, 0, 0});
  render->DrawFrame();
  const SpriteTexture& t = render->context().sprites().Get("ball");
  EXPECT_GT(t.width, 0);
  EXPECT_LE(t.width, 4096);
}

TEST_F(HeadlessRenderTest, TurkishTextIsCachedAcrossFramesAndColours) {
  TextCache& texts = render->context().texts();
  EXPECT_FALSE(texts.fontFile().empty());
  EXPECT_TRUE(texts.HasGlyphs("ÇçĞğİıÖöŞşÜü Çarşamba Ağustos"));
  MakeCamera(2)->backgroundColor = {1, 1, 1, 1};
  auto* label = Add<TextLabel>(Object("Date"));
  label->text = "Çarşamba Ağustos";
  label->fontSize = 0.5f;
  for (int i = 0; i < 3; ++i) render->DrawFrame();
  label->color = {1, 0, 0, 1};
  render->DrawFrame();
  EXPECT_EQ(texts.renders(), 1);
  label->text = "Perşembe";
  render->DrawFrame();
  EXPECT_EQ(texts.renders(), 2);
  // Something dark was drawn at the label's middle row.
  bool ink = false;
  label->color = {0, 0, 0, 1};
  for (int x = 120; x < 200 && !ink; x += 2)
    if (SDL_Color c = PixelAt(x, 120); c.r < 128) ink = true;
  EXPECT_TRUE(ink);
}

TEST_F(HeadlessRenderTest, UIDrawsOverTheWorldWithFill) {
  MakeCamera(2)->backgroundColor = {0, 0, 0, 1};
  Sprite("World", "red_square", {0, 0, 0}, 1000)->gameObject()->SetLocalScale({4, 4, 1});  // x 40..280
  UISystem ui;
  render->AddScreenLayer(&ui);
  SceneObject* canvas = Object("Canvas");
  Add<Canvas>(canvas);
  SceneObject* bar = Object("Bar", canvas);
  auto* rt = Add<RectTransform>(bar);
  rt->sizeDelta = {800, 200};  // on a 240-pixel screen: 178 x 44 pixels, x 71..249
  auto* img = Add<UIImage>(bar);
  img->color = {1, 1, 1, 1};
  img->fillMethod = ImageFillMethod::Horizontal;
  img->fillAmount = 0.5f;
  ExpectColor(PixelAt(140, 120), 255, 255, 255);  // the filled left half, over the red world
  ExpectColor(PixelAt(190, 120), 255, 0, 0);      // the empty right half shows the world
  img->fillMethod = ImageFillMethod::Radial360;
  img->fillAmount = 0.25f;                        // the top right quarter
  ExpectColor(PixelAt(200, 105), 255, 255, 255);
  ExpectColor(PixelAt(120, 105), 255, 0, 0);
  render->RemoveScreenLayer(&ui);
}

}  // namespace
