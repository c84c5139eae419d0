#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "game/saved/custom_json_converter.h"
#include "game/saved/identity.h"

using namespace game;

namespace {

// A school's worth of props: positions with two decimals as content is built,
// a few turned, held in hands or grown, as a played world has them.
std::vector<MovableModel> PlayedWorld(int count) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> centi(-1000, 1000);
  auto coordinate = [&] { return static_cast<float>(centi(random)) / 100.0f; };
  std::vector<MovableModel> list;
  for (int i = 0; i < count; ++i) {
    MovableModel m;
    m.DefaultPosition = {coordinate(), coordinate(), 0};
    m.CurrentPosition = i % 3 ? m.DefaultPosition : engine::Vector3{coordinate(), coordinate(), 0};
    m.Id = "Classroom_Layer1_" + std::to_string(i) + "_" + FormatIdentityPosition(m.DefaultPosition);
    m.Name = "Prop" + std::to_string(i);
    if (i % 7 == 0) m.CurrentRotation = {0, 0, static_cast<float>(i % 360)};
    m.CurrentScale = i % 11 == 0 ? engine::Vector3{1.2f, 1.2f, 1.2f} : engine::Vector3{1, 1, 1};
    m.Type = static_cast<MovableObjectType>(i % 7);
    m.DefaultParentId = m.CurrentParentId = std::to_string(i % 10) + "_1";
    if (i % 13 == 0) {
      m.CurrentParentType = ParentType::CHARACTER;
      m.CurrentParentId = "Classroom_Layer1_3_(2.50, -1.00, 0.00)";
      m.HandType = HandType::RIGHTHAND;
    }
    list.push_back(std::move(m));
  }
  return list;
}

// The whole prop list, as written on every settle.
void BM_SerializeMovableList(benchmark::State& state) {
  const auto list = PlayedWorld(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = CustomJsonConverter::SerializeObject(list);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeMovableList)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same list read back, as at the start of the game scene.
void BM_DeserializeMovableList(benchmark::State& state) {
  const std::string text = CustomJsonConverter::SerializeObject(PlayedWorld(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto list = CustomJsonConverter::DeserializeObject<std::vector<MovableModel>>(text);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_DeserializeMovableList)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
