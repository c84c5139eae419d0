// One logic frame of the game scene with five things carried by five fingers: the
// drag loop, physics steps, the children's animators, tweens and routines. No drawing.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/app.h"
#include "engine/animation/animation_bindings.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator_library.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/input/pick_order.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_library.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/characters/character_behaviour.h"
#include "game/game_components.h"
#include "game/helpers/physics_layers.h"

namespace {

void BM_MainFrameFiveCarried(benchmark::State& state) {
  engine::Screen::Set(1920, 1080, 160);
  const std::string assets = app::AssetsDir();
  engine::SpriteLibrary::Instance().SetSearchPaths({assets + "/sprites"});
  engine::ComponentRegistry registry;
  RegisterAllComponents(registry);
  engine::PrefStore store("");
  engine::PlayerPrefs::Bind(&store);
  {
    engine::Runtime runtime;
    engine::PhysicsWorld physics(runtime);
    game::ConfigurePhysicsLayers(physics);
    engine::PickByDrawOrder(physics);
    engine::InputSystem input(runtime);
    engine::TweenSystem tweens;
    runtime.AddSystem(&tweens);
    engine::AnimationSystem animation(runtime);
    engine::AnimatorLibrary animators(assets);
    engine::ContentLoader loader(assets, registry);
    engine::AddAnimationContent(loader, animators);
    loader.Install(runtime);
    if (!runtime.LoadSceneNow("Main")) {
      state.SkipWithError("Main did not load");
      return;
    }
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
    runtime.RemoveSystem(&tweens);
  }
  engine::PlayerPrefs::Bind(nullptr);
}

}  // namespace

BENCHMARK(BM_MainFrameFiveCarried)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
