#pragma once
// The headless game in this process around the touch fixture scene
// (tests/data/touch/scenes/Touch.json): runtime, physics with the draw-order pick,
// tweens, input and a memory-only preference store, one frame of 1/60 s at a time.
// Shared by the touch tests and the drag-loop benchmark.

#include <memory>
#include <string>

#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_system.h"
#include "engine/input/pick_order.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/game_components.h"

namespace touch_test {

class TouchWorld {
 public:
  explicit TouchWorld(int width = 1920, int height = 1080, float dpi = 160) {
    engine::Screen::Set(width, height, dpi);
    engine::PlayerPrefs::Bind(&prefs_);
    RegisterAllComponents(registry_);
    content_ = std::make_unique<engine::ContentLoader>(std::string(SCHOOL_TEST_DATA) + "/touch", registry_);
    runtime_ = std::make_unique<engine::Runtime>();
    content_->Install(*runtime_);
    physics_ = std::make_unique<engine::PhysicsWorld>(*runtime_);
    engine::PickByDrawOrder(*physics_);
    runtime_->AddSystem(&tweens_);
    input_ = std::make_unique<engine::InputSystem>(*runtime_);
    loaded_ = runtime_->LoadSceneNow("Touch");
    Frame();  // every component starts
  }
  ~TouchWorld() {
    input_.reset();
    physics_.reset();
    runtime_.reset();
    engine::PlayerPrefs::Bind(nullptr);
  }
  TouchWorld(const TouchWorld&) = delete;
  TouchWorld& operator=(const TouchWorld&) = delete;

  bool loaded() const { return loaded_; }
  engine::InputSystem& input() { return *input_; }
  engine::Runtime& runtime() { return *runtime_; }
  engine::PrefStore& prefs() { return prefs_; }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) runtime_->Frame(1.0f / 60.0f);
  }
  engine::SceneObject* Find(const std::string& name) const { return runtime_->Find(name); }
  // Where the object is on the screen now.
  engine::Vector2 ScreenOf(const std::string& name) const {
    return engine::Camera::main()->WorldToScreenPoint(Find(name)->position()).xy();
  }
  float CameraX() const { return engine::Camera::main()->gameObject()->position().x; }

 private:
  engine::PrefStore prefs_{""};  // memory only
  engine::ComponentRegistry registry_;
  engine::TweenSystem tweens_;  // outlives the runtime, whose components may kill tweens as they go
  std::unique_ptr<engine::ContentLoader> content_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::unique_ptr<engine::InputSystem> input_;
  bool loaded_ = false;
};

}  // namespace touch_test
