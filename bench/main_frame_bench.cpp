// Logic frames of the game scene (the drag loop, physics steps, the children's
// animators, tweens and routines; no drawing): the idle school, five things carried by
// five fingers, ten dragged by ten.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_count.h"
#include "bench/game_scene.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "game/characters/character_behaviour.h"

namespace {

// Two children and eight props of the first room, far enough apart for a finger each.
const char* const kCarried[] = {
    "SectionsContainer/Classroom/Layer1/Chair/Child2",  "SectionsContainer/Classroom/Layer1/Child3",
    "SectionsContainer/Classroom/Layer1/Table/Plate/Apple", "SectionsContainer/Classroom/Layer1/Shelf/Apple",
    "SectionsContainer/Classroom/Layer1/ObjectHolder/Pear", "SectionsContainer/Classroom/Layer1/Shelf/Book",
    "SectionsContainer/Classroom/Layer2/Knife",         "SectionsContainer/Classroom/Layer2/ToyDuck",
    "SectionsContainer/Classroom/Layer2/WateringCan",   "SectionsContainer/Classroom/Layer2/FishFeeder",
};

// One measured frame, apart for an instruction count (bench/frame_instructions.sh).
[[gnu::noinline]] void MeasuredFrame(engine::Runtime& runtime) { runtime.Frame(1.0f / 60); }

// The scene loaded and settled, then `fingers` fingers down on the first of kCarried and
// the frames measured, each finger sliding on a small loop (never near an edge).
void CarryFrames(benchmark::State& state, int fingers) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  engine::Screen::Set(1920, 1080, 160);
  bench::GameScene game;
  if (!game.Load()) {
    state.SkipWithError("Main did not load");
    return;
  }
  engine::Runtime& runtime = game.runtime();
  engine::InputSystem& input = game.input();
  for (int i = 0; i < 12; ++i) runtime.Frame(1.0f / 60);
  const engine::Camera* cam = engine::Camera::main();
  std::vector<engine::Vector2> at;
  std::vector<engine::SceneObject*> objects;
  for (int i = 0; i < fingers; ++i) {
    engine::SceneObject* o = runtime.activeScene()->FindByPath(kCarried[i]);
    if (!o || !cam) {
      state.SkipWithError("an object to carry is missing");
      return;
    }
    objects.push_back(o);
    at.push_back(cam->WorldToScreenPoint(o->position()).xy());
    input.FingerDown(i, at.back());
  }
  runtime.Frame(1.0f / 60);
  int frame = 0;
  const uint64_t allocationsBefore = bench::AllocationsOnThisThread();
  for (auto _ : state) {
    float dx = static_cast<float>((frame % 40) - 20) * 2.0f;
    for (int i = 0; i < fingers; ++i) input.FingerMove(i, {at[i].x + dx, at[i].y - 150});
    MeasuredFrame(runtime);
    ++frame;
  }
  state.counters["allocationsPerFrame"] =
      frame ? static_cast<double>(bench::AllocationsOnThisThread() - allocationsBefore) / frame : 0;
  int carried = 0;
  for (engine::SceneObject* o : objects) {
    if (auto* c = o->GetComponent<game::CharacterBehaviour>()) {
      carried += c->characterIsHeld ? 1 : 0;
    } else if (o->CompareTag("TAG_OBJECT_MOVING")) {
      ++carried;
    }
  }
  state.counters["carried"] = carried;
}

void BM_MainFrameIdle(benchmark::State& state) { CarryFrames(state, 0); }
void BM_MainFrameFiveCarried(benchmark::State& state) { CarryFrames(state, 5); }
void BM_MainFrameTenFingersDragging(benchmark::State& state) { CarryFrames(state, 10); }

}  // namespace

BENCHMARK(BM_MainFrameIdle)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MainFrameFiveCarried)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MainFrameTenFingersDragging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
