// The logic frame of the idle full school (no finger down, nothing drawn), and the
// three per-frame passes in it: FixedUpdate, Update (with the timed routines that
// follow it) and LateUpdate, timed by a probe system placed around them.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game_scene.h"
#include "engine/core/component.h"

namespace {

using Clock = std::chrono::steady_clock;

// The loop calls every system's PhysicsStep after the FixedUpdate pass, Input before the
// Update pass, LateTick after the routines and Render after the LateUpdate pass: a probe
// first and another last in the list of systems mark where the passes start and end.
struct Marks {
  Clock::time_point frameStart, firstPhysics, inputDone, lateTickStart, lateTickDone, renderStart;
  bool stepped = false;
};

struct FirstProbe : engine::FrameSystem {
  Marks& m;
  explicit FirstProbe(Marks& marks) : m(marks) {}
  void PhysicsStep(float) override {
    if (!m.stepped) m.firstPhysics = Clock::now();
    m.stepped = true;
  }
  void LateTick(const engine::FrameClock&) override { m.lateTickStart = Clock::now(); }
  void Render() override { m.renderStart = Clock::now(); }
};

struct LastProbe : engine::FrameSystem {
  Marks& m;
  explicit LastProbe(Marks& marks) : m(marks) {}
  void Input() override { m.inputDone = Clock::now(); }
  void LateTick(const engine::FrameClock&) override { m.lateTickDone = Clock::now(); }
};

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_IdleSchoolLogicFrame(benchmark::State& state) {
  engine::Screen::Set(1920, 1080, 160);
  Marks marks;
  FirstProbe first(marks);
  LastProbe last(marks);
  bench::GameScene game;
  if (!game.Load(&first)) {
    state.SkipWithError("Main did not load");
    return;
  }
  engine::Runtime& runtime = game.runtime();
  for (int i = 0; i < 120; ++i) runtime.Frame(1.0f / 60);  // the start's settling is over
  runtime.AddSystem(&last);
  double fixedUs = 0, updateUs = 0, lateUs = 0;
  int fixedFrames = 0, frames = 0;
  for (auto _ : state) {
    marks.stepped = false;
    marks.frameStart = Clock::now();
    runtime.Frame(1.0f / 60);
    if (marks.stepped) {
      fixedUs += Us(marks.firstPhysics - marks.frameStart);
      ++fixedFrames;
    }
    updateUs += Us(marks.lateTickStart - marks.inputDone);
    lateUs += Us(marks.renderStart - marks.lateTickDone);
    ++frames;
  }
  runtime.RemoveSystem(&last);
  state.counters["fixedPassUs"] = fixedFrames ? fixedUs / fixedFrames : 0;
  state.counters["updatePassUs"] = frames ? updateUs / frames : 0;
  state.counters["latePassUs"] = frames ? lateUs / frames : 0;
  // How many components each pass visits, against all that are awake.
  int live = 0, fixed = 0, update = 0, late = 0;
  runtime.activeScene()->ForEachObject([&](engine::SceneObject& o) {
    for (auto& c : o.components()) {
      if (!c->hasAwoken()) continue;
      ++live;
      uint8_t h = c->FrameHooks();
      fixed += (h & engine::kHookFixedUpdate) != 0;
      update += (h & engine::kHookUpdate) != 0;
      late += (h & engine::kHookLateUpdate) != 0;
    }
    return true;
  });
  state.counters["components"] = live;
  state.counters["withFixedUpdate"] = fixed;
  state.counters["withUpdate"] = update;
  state.counters["withLateUpdate"] = late;
}

}  // namespace

BENCHMARK(BM_IdleSchoolLogicFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
