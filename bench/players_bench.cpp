// What a tap on a player's picture costs the frame, and how long a world backup takes.

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/storage/player_stores.h"
#include "engine/storage/pref_store.h"
#include "engine/storage/world_backup.h"

using namespace engine;

namespace {

struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/school-players-bench-XXXXXX";
    path = ::mkdtemp(pattern) ? pattern : "";
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// A world the size of a played school: 300 small keys and 120 KB of saved places.
void WriteWorld(const std::string& dir, const std::string& file) {
  PrefStore store(dir, file);
  for (int i = 0; i < 300; ++i) store.SetInt("key" + std::to_string(i), i);
  store.SetString("MOVABLE_OBJECTS", std::string(120 * 1024, 'a'));
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Arg 0: a player chosen for the first time (a new file); 1: one with a saved world.
void BM_ChoosePlayerFirstTimeInARun(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  for (auto _ : state) {
    Folder folder;
    if (state.range(0)) WriteWorld(folder.path, PlayerStores::FileName(2));
    PlayerStores players(folder.path);
    const auto start = std::chrono::steady_clock::now();
    players.Choose(2);
    state.SetIterationTime(Seconds(start));
  }
  Log::SetLevel(LogLevel::Info);
}
BENCHMARK(BM_ChoosePlayerFirstTimeInARun)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Back and forth between two players whose stores are open.
void BM_ChoosePlayerAgain(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  Folder folder;
  PlayerStores players(folder.path);
  players.Choose(2);
  int next = 1;
  for (auto _ : state) {
    players.Choose(next);
    next = 3 - next;
  }
  Log::SetLevel(LogLevel::Info);
}
BENCHMARK(BM_ChoosePlayerAgain)->Unit(benchmark::kMicrosecond);

void BM_ExportAndImportWorld(benchmark::State& state) {
  Folder folder;
  WriteWorld(folder.path, "prefs.sqlite3");
  const std::string world = folder.path + "/prefs.sqlite3", copy = folder.path + "/copy.sqlite3";
  for (auto _ : state) {
    if (!ExportWorld(world, copy).empty() || !ImportWorld(copy, world).empty()) state.SkipWithError("refused");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
      if (entry.path().filename().string().find("before-import") != std::string::npos) std::filesystem::remove(entry);
  }
}
BENCHMARK(BM_ExportAndImportWorld)->Unit(benchmark::kMillisecond);

}  // namespace
