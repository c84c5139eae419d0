#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "bench/game_scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/png_writer.h"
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
#include "game/frontend/photo_controller.h"
#include "game/touch/camera_movement_controller.h"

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
  const int rebuiltBefore = render.subtreeBounds().rebuilt();
  for (auto _ : state) {
    main.runtime().Frame(1.0f / 60);
    Sync(platform->renderer());
  }
  state.counters["drawn"] = render.lastFrame().drawn;
  state.counters["drawCalls"] = render.lastFrame().drawCalls;
  // The rooms, layers and groups whose bounds an idle frame makes again (the rest are kept).
  state.counters["boundsMadePerFrame"] =
      static_cast<double>(render.subtreeBounds().rebuilt() - rebuiltBefore) / static_cast<double>(state.iterations());
  main.runtime().RemoveSystem(&render);
}
BENCHMARK(BM_MainClassroomFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

namespace {

double MsSince(Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The name of the section nearest world x (the room the view is in).
std::string RoomAt(engine::Scene& scene, float x) {
  SceneObject* row = scene.FindByPath("SectionsContainer");
  std::string best = "?";
  float bestDistance = 1e30f;
  for (int i = 0; row && i < row->childCount(); ++i) {
    SceneObject* s = row->GetChild(i);
    float d = std::abs(s->position().x - x);
    if (d < bestDistance) {
      bestDistance = d;
      best = s->name;
    }
  }
  return best;
}

// A fresh start of "Main" (cold sprite cache), then the camera carried from the first room
// to the last at range(1) world units per second, one 60 Hz frame at a time: each frame is
// run, drawn and presented. With range(0) the sprites of the scene are prefetched; without,
// each is rasterised by the frame that first shows it.
void BM_MainSweepRow(benchmark::State& state) {
  Platform* platform = Headless();
  if (!platform) {
    state.SkipWithError("no headless OpenGL screen");
    return;
  }
  const bool prefetch = state.range(0) != 0;
  const float speed = static_cast<float>(state.range(1));
  for (auto _ : state) {
    Uint64 launch = SDL_GetPerformanceCounter();
    auto main = std::make_unique<bench::GameScene>();
    if (!main->Load()) {
      state.SkipWithError("Main did not load");
      break;
    }
    auto render = std::make_unique<RenderSystem>(platform->renderer());
    render->SetPrefetch(prefetch);
    main->runtime().AddSystem(render.get());
    main->runtime().Frame(1.0f / 60);
    Sync(platform->renderer());
    const double firstFrameMs = MsSince(launch);
    SpriteCache& cache = render->context().sprites();
    const int firstFrameRasterisations = cache.onDemandRasterisations();
    auto* controller = game::CameraMovementController::Instance;
    if (!controller) {
      state.SkipWithError("no camera controller");
      break;
    }
    const float left = controller->leftEdgeLimitForXPosition, right = controller->rightEdgeLimitForXPosition;
    const int rebuiltBefore = render->subtreeBounds().rebuilt();
    double worst = 0, total = 0;
    float worstX = left;
    int frames = 0, over = 0, mostRasterisations = 0;
    for (float x = left; x <= right + 1e-3f; x += speed / 60) {
      controller->PlaceAt(x);
      const int before = cache.onDemandRasterisations();
      Uint64 start = SDL_GetPerformanceCounter();
      main->runtime().Frame(1.0f / 60);
      Sync(platform->renderer());
      double ms = MsSince(start);
      mostRasterisations = std::max(mostRasterisations, cache.onDemandRasterisations() - before);
      ++frames;
      total += ms;
      if (ms > 1000.0 / 60) ++over;
      if (ms > worst) {
        worst = ms;
        worstX = x;
      }
    }
    state.SetIterationTime(firstFrameMs / 1000);
    state.counters["startupMs"] = firstFrameMs;
    state.counters["firstFrameRasterisations"] = firstFrameRasterisations;
    state.counters["frames"] = frames;
    state.counters["worstMs"] = worst;
    state.counters["meanMs"] = total / frames;
    state.counters["over16_7ms"] = over;
    state.counters["sweepRasterisations"] = cache.onDemandRasterisations() - firstFrameRasterisations;
    state.counters["mostRasterisationsPerFrame"] = mostRasterisations;
    state.counters["boundsMadePerFrame"] = static_cast<double>(render->subtreeBounds().rebuilt() - rebuiltBefore) / frames;
    state.counters["textures"] = static_cast<double>(cache.size());
    state.counters["textureMB"] = static_cast<double>(cache.textureBytes()) / (1024.0 * 1024.0);
    state.SetLabel("worst in " + RoomAt(*main->runtime().activeScene(), worstX));
    main->runtime().RemoveSystem(render.get());
    render.reset();
    main.reset();
  }
}
BENCHMARK(BM_MainSweepRow)
    ->ArgNames({"prefetch", "unitsPerSecond"})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Args({0, 60})
    ->Args({1, 60})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A photo of the classroom at 1920 x 1080 with the camera button, against the frames
// around it: each iteration runs, draws and presents a frame, every 30th with a photo.
// /1: kept from the frame's own draw, the buttons off for it, as the game's window does;
// /0: the view drawn once more without the buttons and read back when asked (takePhotoMs),
// as a headless run or a script does. The PNG is
// made and written on the writer's thread meanwhile; encodeMs is its time for one photo,
// measured after the run, which the frame no longer waits for.
void BM_MainPhotoFrame(benchmark::State& state) {
  Platform* platform = Headless();
  if (!platform) {
    state.SkipWithError("no headless OpenGL screen");
    return;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("school_photo_bench_" + std::to_string(::getpid()));
  auto writer = std::make_unique<PngWriter>();
  game::PhotoController::Configure(writer.get(), folder.string());
  {
    bench::GameScene main;
    if (!main.Load()) {
      state.SkipWithError("Main did not load");
      return;
    }
    auto render = std::make_unique<RenderSystem>(platform->renderer());
    main.runtime().AddSystem(render.get());
    render->SetDrawnByLoop(state.range(0) == 1);
    for (int i = 0; i < 30; ++i) main.runtime().Frame(1.0f / 60);  // sprites in, buttons placed
    game::PhotoController* camera = game::PhotoController::Instance;
    if (!camera) {
      state.SkipWithError("no camera button");
      return;
    }
    double photoTotal = 0, photoWorst = 0, plainTotal = 0, takeTotal = 0;
    int photos = 0, plain = 0, frame = 0;
    for (auto _ : state) {
      const bool photo = frame++ % 30 == 0;
      Uint64 start = SDL_GetPerformanceCounter();
      if (photo && !camera->TakePhoto()) {
        state.SkipWithError("no photo taken");
        break;
      }
      if (photo) takeTotal += MsSince(start);
      main.runtime().Frame(1.0f / 60);
      Sync(platform->renderer());
      const double ms = MsSince(start);
      state.SetIterationTime(ms / 1000);
      if (photo) {
        photoTotal += ms;
        photoWorst = std::max(photoWorst, ms);
        ++photos;
      } else {
        plainTotal += ms;
        ++plain;
      }
    }
    Uint64 start = SDL_GetPerformanceCounter();
    writer->Flush();
    const double drainMs = MsSince(start);
    state.counters["photoFrameMs"] = photos ? photoTotal / photos : 0;
    state.counters["photoFrameWorstMs"] = photoWorst;
    state.counters["plainFrameMs"] = plain ? plainTotal / plain : 0;
    // Of the photo frame: the view drawn without the buttons and read back.
    state.counters["takePhotoMs"] = photos ? takeTotal / photos : 0;
    state.counters["photos"] = photos;
    state.counters["written"] = static_cast<double>(writer->written());
    // One PNG alone, timed where the writer makes it.
    ScreenPixels pixels;
    Sync(platform->renderer());
    start = SDL_GetPerformanceCounter();
    ReadRendererPixels(platform->renderer(), pixels, "benchmark picture");
    state.counters["readBackMs"] = MsSince(start);  // of takePhotoMs: the screen read, the drawing done
    std::string png;
    start = SDL_GetPerformanceCounter();
    EncodePng(pixels, png, "benchmark picture");
    state.counters["encodeMs"] = MsSince(start);
    state.counters["pngKB"] = static_cast<double>(png.size()) / 1024;
    state.counters["drainAfterRunMs"] = drainMs;
    main.runtime().RemoveSystem(render.get());
  }
  game::PhotoController::Configure(nullptr, "");
  writer.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_MainPhotoFrame)->Arg(0)->Arg(1)->Iterations(120)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The bare renderer: what a frame recorded, sent as it is (one geometry call a run of one
// texture, each texture with the blending the frame gave it), then presented.
void DrawBare(SDL_Renderer* r, const DrawRecord& record, const uint8_t background[4]) {
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetRenderDrawColor(r, background[0], background[1], background[2], 255);
  SDL_RenderClear(r);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  for (const DrawRecord::Run& run : record.runs)
    SDL_RenderGeometry(r, run.texture, reinterpret_cast<const SDL_Vertex*>(record.vertices.data() + run.first),
                       run.count, nullptr, 0);
  SDL_RenderPresent(r);
}

// Screen pixels the recorded triangles cover, overdraw counted.
double RecordedPixels(const DrawRecord& record) {
  double area = 0;
  for (size_t i = 0; i + 2 < record.vertices.size(); i += 3) {
    const Vertex &a = record.vertices[i], &b = record.vertices[i + 1], &c = record.vertices[i + 2];
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
  }
  return area;
}

// A drawn frame of one room of "Main" (range(0): its place in the row) against the bare
// renderer drawing the same triangles, in turns within one run: the ratio is ours over the
// bare one. Only drawing: the logic frame is measured on its own.
void BM_RoomFrameVsBareRenderer(benchmark::State& state) {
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
  Runtime& runtime = main.runtime();
  runtime.Frame(1.0f / 60);
  SceneObject* row = runtime.activeScene()->FindByPath("SectionsContainer");
  auto* controller = game::CameraMovementController::Instance;
  const int room = static_cast<int>(state.range(0));
  if (!row || room >= row->childCount() || !controller) {
    state.SkipWithError("no such room");
    return;
  }
  controller->PlaceAt(row->GetChild(room)->position().x);
  for (int i = 0; i < 30; ++i) runtime.Frame(1.0f / 60);
  RenderSystem render(platform->renderer());
  UISystem ui;
  render.AddScreenLayer(&ui);
  render.Render();
  render.context().sprites().FinishPrefetch();
  render.Render();
  Sync(platform->renderer());
  DrawRecord record;
  render.context().SetRecord(&record);
  render.Render();
  render.context().SetRecord(nullptr);
  uint8_t background[4] = {0, 0, 0, 255};
  if (const Camera* cam = Camera::main()) ColorBytes(cam->backgroundColor, background);

  double oursMs = 0, bareMs = 0, cpuOurs = 0, cpuBare = 0;
  for (auto _ : state) {
    Uint64 start = SDL_GetPerformanceCounter();
    render.Render();
    cpuOurs += MsSince(start);
    Sync(platform->renderer());
    const double ours = MsSince(start);
    start = SDL_GetPerformanceCounter();
    DrawBare(platform->renderer(), record, background);
    cpuBare += MsSince(start);
    Sync(platform->renderer());
    const double bare = MsSince(start);
    oursMs += ours;
    bareMs += bare;
    state.SetIterationTime((ours + bare) / 1000);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["oursMs"] = oursMs / n;
  state.counters["bareMs"] = bareMs / n;
  state.counters["ratio"] = oursMs / bareMs;
  state.counters["submitMs"] = cpuOurs / n;
  state.counters["bareSubmitMs"] = cpuBare / n;
  state.counters["drawn"] = render.lastFrame().drawn;
  state.counters["drawCalls"] = render.lastFrame().drawCalls;
  state.counters["bareCalls"] = static_cast<double>(record.runs.size());
  state.counters["maskedRuns"] = render.lastFrame().maskedRuns;
  state.counters["triangles"] = static_cast<double>(record.vertices.size() / 3);
  state.counters["screens"] = RecordedPixels(record) / (static_cast<double>(Screen::width()) * Screen::height());
  state.SetLabel(row->GetChild(room)->name);
}
BENCHMARK(BM_RoomFrameVsBareRenderer)->DenseRange(0, 9)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// What a drawn frame does before the renderer sees anything: the walk of every object of
// "Main" into the sorted draw list of what the classroom's view shows, then the UI's walk.
// With range(0) the rooms keep their bounds between frames, as the render system's do.
void BM_MainDrawListAndUI(benchmark::State& state) {
  bench::GameScene main;
  if (!main.Load()) {
    state.SkipWithError("Main did not load");
    return;
  }
  for (int i = 0; i < 5; ++i) main.runtime().Frame(1.0f / 60);
  const Camera* cam = Camera::main();
  if (!cam) {
    state.SkipWithError("no camera");
    return;
  }
  const Rect view = cam->viewRect();
  const std::vector<const Scene*> scenes = {main.runtime().activeScene(), &main.runtime().persistentScene()};
  DrawList list;
  SubtreeBoundsCache kept;
  SubtreeBoundsCache* bounds = state.range(0) != 0 ? &kept : nullptr;
  UISystem ui;
  for (auto _ : state) {
    CollectDrawList(scenes, list, &view, bounds);
    benchmark::DoNotOptimize(ui.Raycast({-1, -1}));
  }
  state.counters["drawn"] = static_cast<double>(list.items.size());
  state.counters["culled"] = list.culled;
  state.counters["rebuiltPerFrame"] = static_cast<double>(kept.rebuilt()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainDrawListAndUI)->ArgName("keptBounds")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
