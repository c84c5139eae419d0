// The settle of one prop on a surface with 300 props in the saved list: from
// lift-off to the whole list handed to the store, as the frame sees it.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "game/world/sections_container_controller.h"
#include "tests/game/props_fixture.h"

namespace {

constexpr int kRecords = 300;

void BM_SettleOnASurfaceWith300SavedProps(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  props_test::PropsWorld world;
  auto& list = game::SectionsContainerController::Instance->savedMovableObjectModelsList;
  const game::MovableModel model = list.front();
  for (int i = static_cast<int>(list.size()); i < kRecords; ++i) {
    game::MovableModel copy = model;
    copy.Id = "Bench_" + std::to_string(i);
    list.push_back(copy);
  }
  engine::SceneObject* apple = world.Find("Apple");
  engine::SceneObject* table = world.Find("Table");
  auto* m = world.Prop("Apple");
  const engine::Vector3 over = world.At(5, 2.3f);
  for (auto _ : state) {
    state.PauseTiming();
    m->OnHeld();
    apple->SetPosition(over);
    state.ResumeTiming();
    m->OnSettled(table, game::ParentType::UNMOVABLE_OBJECT);
  }
  state.counters["records"] = static_cast<double>(list.size());
}
BENCHMARK(BM_SettleOnASurfaceWith300SavedProps)->Unit(benchmark::kMicrosecond);

}  // namespace
