// One logic frame of the game scene with five things carried by five fingers: the
// drag loop, physics steps, the children's animators, tweens and routines. No drawing.

#include <benchmark/benchmark.h>

#include "bench/game_scene.h"
#include "engine/render/camera.h"
#include "game/characters/character_behaviour.h"

namespace {

void BM_MainFrameFiveCarried(benchmark::State& state) {
  engine::Screen::Set(1920, 1080, 160);
  {
    bench::GameScene game;
    if (!game.Load()) {
      state.SkipWithError("Main did not load");
      return;
    }
    engine::Runtime& runtime = game.runtime();
    engine::InputSystem& input = game.input();
    for (int i = 0; i < 12; ++i) runtime.Frame(1.0f / 60);
    const engine::Camera* cam = engine::Camera::main();
    // Two children and three props of the first room.
    const char* paths[] = {"SectionsContainer/Classroom/Layer1/Chair/Child2", "SectionsContainer/Classroom/Layer1/Child3",
                           "SectionsContainer/Classroom/Layer1/Table/Plate/Apple",
                           "SectionsContainer/Classroom/Layer1/Shelf/Apple",
                           "SectionsContainer/Classroom/Layer1/ObjectHolder/Pear"};
    engine::Vector2 at[5];
    engine::SceneObject* objects[5] = {};
    for (int i = 0; i < 5; ++i) {
      engine::SceneObject* o = objects[i] = runtime.activeScene()->FindByPath(paths[i]);
      if (!o || !cam) {
        state.SkipWithError("an object to carry is missing");
        return;
      }
      at[i] = cam->WorldToScreenPoint(o->position()).xy();
      input.FingerDown(i, at[i]);
    }
    runtime.Frame(1.0f / 60);
    int frame = 0;
    for (auto _ : state) {
      // Small circles in the middle of the screen: carried, never near an edge.
      float dx = static_cast<float>((frame % 40) - 20) * 2.0f;
      for (int i = 0; i < 5; ++i) input.FingerMove(i, {at[i].x + dx, at[i].y - 150});
      runtime.Frame(1.0f / 60);
      ++frame;
    }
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
}

}  // namespace

BENCHMARK(BM_MainFrameFiveCarried)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
