// Start-up of the game scene "Main" to its first frame, as a headless run does
// it: the scene read from its files with cold prefabs, woken, and the first
// frame with the sections container's whole start (alignment, identities,
// registration or restore). Drawing is not part of it (sprites are rasterised
// when first drawn).

#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/screen.h"
#include "engine/render/sprite_library.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/game_components.h"
#include "game/saved/player_prefs_utils.h"

namespace {

void StartMain(benchmark::State& state, bool firstRun) {
  engine::Screen::Set(1920, 1080, 160);
  const std::string assets = app::AssetsDir();
  engine::SpriteLibrary::Instance().SetSearchPaths({assets + "/sprites"});
  engine::ComponentRegistry registry;
  RegisterAllComponents(registry);
  engine::PrefStore store("");
  engine::PlayerPrefs::Bind(&store);

  auto once = [&](bool timed) {
    auto runtime = std::make_unique<engine::Runtime>();
    auto physics = std::make_unique<engine::PhysicsWorld>(*runtime);
    auto tweens = std::make_unique<engine::TweenSystem>();
    runtime->AddSystem(tweens.get());
    auto loader = std::make_unique<engine::ContentLoader>(assets, registry);
    loader->Install(*runtime);
    if (!runtime->LoadSceneNow("Main")) return false;
    runtime->Frame(1.0f / 60.0f);
    if (timed) state.PauseTiming();
    runtime.reset();
    physics.reset();
    if (timed) state.ResumeTiming();
    return true;
  };
  if (!firstRun && !once(false)) state.SkipWithError("Main did not load");  // a saved world to restore
  for (auto _ : state) {
    if (firstRun) {
      state.PauseTiming();
      game::PlayerPrefsUtils::ResetAllSavings();
      state.ResumeTiming();
    }
    if (!once(true)) {
      state.SkipWithError("Main did not load");
      break;
    }
  }
  engine::PlayerPrefs::Bind(nullptr);
}

// A later run: the saved lists read and every layer restored.
void BM_StartMainWithRestore(benchmark::State& state) { StartMain(state, false); }
// The first run: every object registered and the three lists written.
void BM_StartMainFirstRun(benchmark::State& state) { StartMain(state, true); }

}  // namespace

BENCHMARK(BM_StartMainWithRestore)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StartMainFirstRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
