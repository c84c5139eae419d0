#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/storage/pref_store.h"

using namespace engine;

namespace {

// A store in a fresh folder, its writer thread running as in the game.
struct BenchStore {
  std::string dir;
  std::unique_ptr<PrefStore> store;
  BenchStore() {
    char pattern[] = "/tmp/school-prefs-bench-XXXXXX";
    dir = ::mkdtemp(pattern) ? pattern : "";
    store = std::make_unique<PrefStore>(dir);
    for (int i = 0; i < 300; ++i) store->SetInt("key" + std::to_string(i), i);
  }
  ~BenchStore() {
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

std::string Saved(size_t bytes, int round) {
  std::string text(bytes, 'a');
  for (size_t i = 0; i < bytes; i += 97) text[i] = static_cast<char>('a' + (i + static_cast<size_t>(round)) % 26);
  return text;
}

// A save of 120 KB of text as the frame sees it: the caller keeps its string,
// so the call includes the one copy into the store.
void BM_PrefSetString120KCopied(benchmark::State& state) {
  BenchStore bench;
  const std::string text = Saved(120 * 1024, 0);
  for (auto _ : state) bench.store->SetString("MOVABLE_OBJECTS", text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PrefSetString120KCopied)->Repetitions(10)->ReportAggregatesOnly(true);

// The same save with the string handed over (std::move): no copy at all.
// Only the call is timed, not the making of the string.
void BM_PrefSetString120KMoved(benchmark::State& state) {
  BenchStore bench;
  int round = 0;
  for (auto _ : state) {
    std::string text = Saved(120 * 1024, ++round);
    const auto start = std::chrono::steady_clock::now();
    bench.store->SetString("MOVABLE_OBJECTS", std::move(text));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
BENCHMARK(BM_PrefSetString120KMoved)->UseManualTime()->Repetitions(10)->ReportAggregatesOnly(true);

void BM_PrefGetInt(benchmark::State& state) {
  BenchStore bench;
  const std::string key = "key150";
  for (auto _ : state) benchmark::DoNotOptimize(bench.store->GetInt(key));
}
BENCHMARK(BM_PrefGetInt)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace
