/*
 * Measures a tween system step under three loads: many moves of one kind, a mix of kinds with
 * callbacks, and one tween started and killed per iteration. Each benchmark fills a Stage's scene,
 * then calls Update itself with a fixed frame time, so no runtime frame is timed. In the first
 * two, endless loops keep the load steady however long a run lasts.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Stage {
  Runtime runtime;
  // Declared after the runtime, so destroyed before it and the scene objects the tweens act on.
  TweenSystem tweens;
  Scene* scene;
  Stage() {
    auto s = std::make_unique<Scene>("Bench");
    // Taken before the move below, which leaves s null.
    scene = s.get();
    runtime.ActivateScene(std::move(s));
  }
};

// One step of N endless local moves, each on its own object: the common case.
void BM_TweenUpdateLocalMove(benchmark::State& state) {
  Stage st;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject* o = st.scene->CreateObject("o");
    // Durations run from 1.0 to 1.6 s (i = 10 gives 1.3), so the loops don't all turn in the same
    // step.
    st.tweens.LocalMove(o, {static_cast<float>(i % 100), 5, 0}, 1.0f + (i % 7) * 0.1f).SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) st.tweens.Update(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdateLocalMove)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A busier mix: world moves of nested objects, rotations, scales, punches, value tweens
// and per-update callbacks, owned by a component.
struct Owner : ComponentBase<Owner> {
  static constexpr const char* kTypeName = "Owner";
  float value = 0;
  int ticks = 0;
};

void BM_TweenUpdateMixed(benchmark::State& state) {
  Stage st;
  SceneObject* root = st.scene->CreateObject("root");
  // Under a turned parent, world and local axes differ, so a world target in case 0 can't serve as
  // a local position.
  root->SetLocalEulerAngles({0, 0, 30});
  Owner* owner = root->AddComponent<Owner>();
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject* o = st.scene->CreateObject("o", root);
    float d = 1.0f + (i % 7) * 0.1f;
    switch (i % 6) {
      case 0: st.tweens.Move(o, {3, 4, 0}, d).SetLoops(-1, LoopType::Yoyo); break;
      case 1: st.tweens.LocalRotate(o, {0, 0, 270}, d).SetLoops(-1, LoopType::Incremental).SetOwner(owner); break;
      case 2: st.tweens.Scale(o, 1.5f, d).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
      case 3: st.tweens.PunchPosition(o, {0, 1, 0}, d).SetLoops(-1); break;
      case 4:
        // These tweens all share one value, so the last write of a step stays.
        st.tweens.FloatTo([owner] { return owner->value; }, [owner](float v) { owner->value = v; }, 1, d, owner)
            .SetLoops(-1, LoopType::Yoyo);
        break;
      default:
        st.tweens.LocalMoveY(o, 2, d).SetEase(Ease::OutBounce).SetLoops(-1).OnUpdate([owner] { ++owner->ticks; });
        break;
    }
  }
  for (auto _ : state) st.tweens.Update(kFrame, kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenUpdateMixed)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Starting a tween with a completion callback, and killing it: the cost of a short-lived tween.
void BM_TweenStartAndKill(benchmark::State& state) {
  Stage st;
  SceneObject* o = st.scene->CreateObject("o");
  Owner* owner = o->AddComponent<Owner>();
  int done = 0;
  for (auto _ : state) {
    // One 1/60 s step leaves this 0.25 s tween unfinished, so Kill meets it still running.
    Tween t = st.tweens.Scale(o, 1.2f, 0.25f).SetOwner(owner).OnComplete([&done] { ++done; });
    st.tweens.Update(kFrame, kFrame);
    t.Kill();
  }
  benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_TweenStartAndKill)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
