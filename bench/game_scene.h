#pragma once
// The game scene "Main" with the systems the app gives it (physics and its layers,
// finger picking, input, tweens, animators, content), for benchmarks. No drawing and
// no sound: a benchmark adds a RenderSystem itself when it draws.

#include <memory>
#include <string>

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
#include "engine/render/sprite_library.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/game_components.h"
#include "game/helpers/physics_layers.h"

namespace bench {

class GameScene {
 public:
  GameScene() { engine::PlayerPrefs::Bind(&store_); }
  ~GameScene() {
    // The systems go before the runtime, the physics world first, as the app does it.
    loader_.reset();
    animators_.reset();
    animation_.reset();
    if (runtime_ && tweens_) runtime_->RemoveSystem(tweens_.get());
    if (runtime_ && ahead_) runtime_->RemoveSystem(ahead_);
    tweens_.reset();
    input_.reset();
    physics_.reset();
    runtime_.reset();
    engine::PlayerPrefs::Bind(nullptr);
  }
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // Builds the systems and loads "Main"; false when it did not load. `ahead` (a probe)
  // joins the loop before every other system.
  bool Load(engine::FrameSystem* ahead = nullptr) {
    const std::string assets = app::AssetsDir();
    engine::SpriteLibrary::Instance().SetSearchPaths({assets + "/sprites"});
    RegisterAllComponents(registry_);
    runtime_ = std::make_unique<engine::Runtime>();
    if (ahead) runtime_->AddSystem(ahead);
    ahead_ = ahead;
    physics_ = std::make_unique<engine::PhysicsWorld>(*runtime_);
    game::ConfigurePhysicsLayers(*physics_);
    engine::PickByDrawOrder(*physics_);
    input_ = std::make_unique<engine::InputSystem>(*runtime_);
    tweens_ = std::make_unique<engine::TweenSystem>();
    runtime_->AddSystem(tweens_.get());
    animation_ = std::make_unique<engine::AnimationSystem>(*runtime_);
    animation_->SetCullOutOfView(true);  // as the app does
    animators_ = std::make_unique<engine::AnimatorLibrary>(assets);
    loader_ = std::make_unique<engine::ContentLoader>(assets, registry_);
    engine::AddAnimationContent(*loader_, *animators_);
    loader_->Install(*runtime_);
    return runtime_->LoadSceneNow("Main");
  }

  engine::Runtime& runtime() { return *runtime_; }
  engine::InputSystem& input() { return *input_; }
  engine::PhysicsWorld& physics() { return *physics_; }

 private:
  engine::PrefStore store_{""};  // memory only
  engine::ComponentRegistry registry_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::unique_ptr<engine::InputSystem> input_;
  std::unique_ptr<engine::TweenSystem> tweens_;
  std::unique_ptr<engine::AnimationSystem> animation_;
  std::unique_ptr<engine::AnimatorLibrary> animators_;
  std::unique_ptr<engine::ContentLoader> loader_;
  engine::FrameSystem* ahead_ = nullptr;
};

}  // namespace bench
