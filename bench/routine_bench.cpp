/*
 * Times a runtime frame over objects whose coroutines sleep again each time they wake, so the cost
 * is that of keeping and resuming waits.
 */
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

struct Waiter : ComponentBase<Waiter> {
  static constexpr const char* kTypeName = "Waiter";
  static Routine Loop() {
    // With no exit, the routine outlasts any iteration count; at 1/60 s a frame, 0.1 s spans about
    // six frames.
    for (;;) co_await WaitSeconds(0.1);
  }
  void Start() override { StartCoroutine(Loop()); }
};

// 1,000 routines waiting, one frame of the runtime with nothing else in it.
void BM_FrameWithRoutines(benchmark::State& state) {
  Runtime runtime;
  auto scene = std::make_unique<Scene>("Bench");
  for (int i = 0; i < state.range(0); ++i) scene->CreateObject("o")->AttachComponentAsleep(std::make_unique<Waiter>());
  runtime.ActivateScene(std::move(scene));
  for (auto _ : state) runtime.Frame(1.0f / 60);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

}  // namespace
