#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "bench/game_scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

using namespace engine;

namespace {

// One headless 1920 x 1080 OpenGL screen for the whole run.
Platform* Headless() {
  static Platform* platform = [] {
    auto* p = new Platform();
    PlatformOptions o;
    o.headless = true;
    if (!p->Open(o)) {
      delete p;
      return static_cast<Platform*>(nullptr);
    }
    return p;
  }();
  return platform;
}

// A busy screen: a tiled wall, `sprites` sprites of four kinds at mixed orders, five
// labels, a particle system in flight, optionally 40 of the sprites masked by a window,
// and a small UI.
// Returns the area the sprites cover, in world units squared.
float BuildBusyScene(Runtime& runtime, int sprites, bool withMask) {
  float coveredUnits = 0;
  SpriteLibrary::Instance().SetSearchPaths({std::string(SCHOOL_TEST_DATA) + "/sprites"});
  Random::InitState(1);
  auto scene = std::make_unique<Scene>("Bench");
  SceneObject* cam = scene->CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->SetLocalPosition({0, 0, -10});
  cam->AddComponent<Camera>()->orthographicSize = 7.675f;
  SceneObject* wall = scene->CreateObject("Wall");
  auto* w = wall->AddComponent<SpriteRenderer>();
  w->sprite = "brick";
  w->drawMode = SpriteDrawMode::Tiled;
  w->size = {28, 16};
  w->sortingOrder = -100;
  const char* kinds[] = {"ball", "white_square", "red_square", "brick"};
  for (int i = 0; i < sprites; ++i) {
    SceneObject* o = scene->CreateObject("Prop");
    o->SetLocalPosition({Random::Range(-13.0f, 13.0f), Random::Range(-7.5f, 7.5f), 0});
    o->SetLocalEulerAngles({0, 0, Random::Range(0.0f, 360.0f)});
    float s = Random::Range(0.4f, 1.2f);
    o->SetLocalScale({s, s, 1});
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = kinds[i % 4];
    sr->sortingOrder = Random::Range(0, 20);
    sr->color = {Random::value(), Random::value(), 1, 1};
    if (withMask && i < 40) {
      // Fish in an aquarium: inside the window, at one order.
      o->SetLocalPosition({Random::Range(-3.0f, 3.0f), Random::Range(-2.0f, 2.0f), 0});
      sr->sortingOrder = 10;
      sr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    }
    Vector2 size = SpriteLibrary::Instance().WorldSize(sr->sprite.name) * s;
    coveredUnits += size.x * size.y;
  }
  if (withMask) {
    SceneObject* m = scene->CreateObject("Window");
    m->SetLocalScale({3, 2, 1});
    m->AddComponent<SpriteMask>()->sprite = "ball";
  }
  for (int i = 0; i < 5; ++i) {
    SceneObject* o = scene->CreateObject("Label");
    o->SetLocalPosition({-8.0f + 4 * i, 6, 0});
    auto* t = o->AddComponent<TextLabel>();
    t->text = i % 2 ? "Çarşamba Ağustos" : "Perşembe 12";
    t->sortingOrder = 30;
  }
  auto* ps = scene->CreateObject("Drops")->AddComponent<ParticleSystem>();
  ps->emissionRate = 0;
  ps->startLifetime = 100;
  ps->spread = 360;
  ps->Emit(100);
  SceneObject* canvas = scene->CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* bar = scene->CreateObject("Bar", canvas);
  bar->AddComponent<RectTransform>()->sizeDelta = {800, 60};
  auto* img = bar->AddComponent<UIImage>();
  img->fillMethod = ImageFillMethod::Horizontal;
  img->fillAmount = 0.6f;
  SceneObject* text = scene->CreateObject("Title", canvas);
  text->AddComponent<RectTransform>()->sizeDelta = {800, 100};
  text->AddComponent<UIText>()->text = "Yükleniyor";
  runtime.ActivateScene(std::move(scene));
  return coveredUnits;
}

// Blocks until the GPU (Mesa's software OpenGL here) has finished the frame.
void Sync(SDL_Renderer* r) {
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// One frame of the render system (draw, present) on a busy 1920 x 1080 screen, synced.
void BM_RenderBusyFrame(benchmark::State& state) {
  Platform* platform = Headless();
  if (!platform) {
    state.SkipWithError("no headless renderer");
    return;
  }
  Runtime runtime;
  float covered = BuildBusyScene(runtime, static_cast<int>(state.range(0)), state.range(1) != 0);
  RenderSystem render(platform->renderer());
  UISystem ui;
  render.AddScreenLayer(&ui);
  render.Render();  // rasterise everything first: this measures steady frames
  Sync(platform->renderer());
  for (auto _ : state) {
    render.Render();
    Sync(platform->renderer());
  }
  state.counters["drawn"] = render.lastFrame().drawn;
  state.counters["drawCalls"] = render.lastFrame().drawCalls;
  state.counters["maskedRuns"] = render.lastFrame().maskedRuns;
  state.counters["rasterisations"] = render.context().sprites().rasterisations();
  // How many screens' worth of sprite pixels, besides the full-screen wall: the fill rate bounds the frame.
  state.counters["spriteScreens"] = covered / (2 * 7.675f * 2 * 7.675f * Screen::aspect());
  state.SetLabel(platform->rendererName());
}
BENCHMARK(BM_RenderBusyFrame)->Args({0, 0})->Args({600, 0})->Args({600, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

// Rasterising one 2 x 2 unit SVG at the density of a 1080-pixel screen (done once per sprite, at load).
void BM_RasteriseSvg(benchmark::State& state) {
  Platform* platform = Headless();
  if (!platform) {
    state.SkipWithError("no headless renderer");
    return;
  }
  SpriteLibrary::Instance().SetSearchPaths({std::string(SCHOOL_TEST_DATA) + "/sprites"});
  SpriteCache cache(platform->renderer());
  cache.SetDensity(1080 / (2 * 7.675f));
  for (auto _ : state) {
    cache.Clear();
    benchmark::DoNotOptimize(cache.Get("ball").texture);
  }
}
BENCHMARK(BM_RasteriseSvg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// --- the game scene ---

namespace {

// The first frame of "Main" on a cold sprite cache: every sprite the first room shows rasterised.
void BM_MainFirstFrameDrawn(benchmark::State& state) {
  Platform* platform = Headless();
  if (!platform) {
    state.SkipWithError("no headless OpenGL screen");
    return;
  }
  for (auto _ : state) {
    auto main = std::make_unique<bench::GameScene>();
    if (!main->Load()) {
      state.SkipWithError("Main did not load");
      break;
    }
    auto render = std::make_unique<RenderSystem>(platform->renderer());
    main->runtime().AddSystem(render.get());
    main->runtime().Frame(1.0f / 60);
    Sync(platform->renderer());
    state.counters["rasterisations"] = render->context().sprites().rasterisations();
    state.PauseTiming();
    main->runtime().RemoveSystem(render.get());
    render.reset();
    main.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainFirstFrameDrawn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A later frame of the classroom, the busiest room: drawn and presented.
void BM_MainClassroomFrame(benchmark::State& state) {
  Platform* platform = Headless();
  if (!platform) {
    state.SkipWithError("no headless OpenGL screen");
    return;
  }
  bench::GameScene main;
  if (!main.Load()) {
    state.SkipWithError("Main did not load");
    return;
  }
  RenderSystem render(platform->renderer());
  main.runtime().AddSystem(&render);
  for (int i = 0; i < 5; ++i) main.runtime().Frame(1.0f / 60);
  Sync(platform->renderer());
  for (auto _ : state) {
    main.runtime().Frame(1.0f / 60);
    Sync(platform->renderer());
  }
  state.counters["drawn"] = render.lastFrame().drawn;
  state.counters["drawCalls"] = render.lastFrame().drawCalls;
  main.runtime().RemoveSystem(&render);
}
BENCHMARK(BM_MainClassroomFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
