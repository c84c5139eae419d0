/*
 * Puts the engine's parts together in the constructor and takes them apart in the destructor, so a
 * derived fixture only has to load a scene through the runtime and step it. Time passes only
 * through Frame and Seconds, in fixed steps, so a run does not depend on the wall clock. The
 * preference binding, the screen size and the sound switch are shared by the whole process, so two
 * worlds must not be alive at once: the first to go would unbind the store under the other.
 */
#pragma once
// The headless game in this process around one test scene of tests/data/FOLDER: runtime,
// physics, tweens, animators, a silent sound device that counts plays, and a memory-only
// store kept across restarts. The room fixtures build on it.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_bindings.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator_library.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/screen.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/game_components.h"
#include "game/helpers/audio_manager.h"

namespace headless_test {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

class HeadlessWorld {
 public:
  explicit HeadlessWorld(const std::string& folder) : animators_(std::string(SCHOOL_TEST_DATA) + "/" + folder) {
    Screen::Set(1920, 1080, 160);
    PlayerPrefs::Bind(&prefs_);
    // The registry is filled before the content loader is built on it.
    RegisterAllComponents(registry_);
    content_ = std::make_unique<ContentLoader>(std::string(SCHOOL_TEST_DATA) + "/" + folder, registry_);
    AddAnimationContent(*content_, animators_);
    runtime_ = std::make_unique<Runtime>();
    content_->Install(*runtime_);
    physics_ = std::make_unique<PhysicsWorld>(*runtime_);
    runtime_->AddSystem(&tweens_);
    animation_ = std::make_unique<AnimationSystem>(*runtime_);
    auto backend = std::make_unique<SilentAudioBackend>();
    // The raw pointer is taken before the move. The audio system owns the device from then on, so
    // the pointer is good only as long as audio_ lives.
    device_ = backend.get();
    audio_ = std::make_unique<AudioSystem>(std::move(backend));
    runtime_->AddSystem(audio_.get());
    game::AudioManager::isSoundOn = true;
  }
  // Takes down what was built on the runtime before the runtime itself. The store is unbound after
  // that, so a save made while the scene goes still has somewhere to land.
  ~HeadlessWorld() {
    runtime_->RemoveSystem(audio_.get());
    animation_.reset();
    physics_.reset();
    runtime_.reset();
    PlayerPrefs::Bind(nullptr);
    game::AudioManager::isSoundOn = false;
  }
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) runtime_->Frame(kFrame);
  }
  // Rounds to the nearest whole frame: 0.7 s gives 42. Without the added half, a quotient a hair
  // under 42 would be cut to 41.
  void Seconds(float s) { Frame(static_cast<int>(s / kFrame + 0.5f)); }
  // By name, hidden objects too (the runtime's search sees active ones only).
  SceneObject* Find(const std::string& name) const {
    if (SceneObject* o = runtime_->Find(name)) return o;
    // Needs an active scene. An active object wins over a hidden one of the same name, since this
    // walk runs only when the first search fails.
    for (const auto& root : runtime_->activeScene()->roots())
      if (SceneObject* o = Search(*root, name)) return o;
    return nullptr;
  }
  int Plays(const std::string& clip) const { return device_->PlayCount(clip); }
  Runtime* runtime() { return runtime_.get(); }

 protected:
  static AudioClipPtr Clip(const std::string& name) {
    // 4410 mono samples at 44100 Hz: a tenth of a second.
    return AudioClip::FromSamples(name, 44100, 1, std::vector<int16_t>(4410, 1000));
  }

 private:
  // Depth first, a parent before its children, so the first match in that order is the one
  // returned.
  static SceneObject* Search(SceneObject& o, const std::string& name) {
    if (o.name == name) return &o;
    for (const auto& child : o.children())
      if (SceneObject* found = Search(*child, name)) return found;
    return nullptr;
  }
  PrefStore prefs_{""};  // memory only, kept across restarts
  AnimatorLibrary animators_;
  ComponentRegistry registry_;
  TweenSystem tweens_;
  std::unique_ptr<ContentLoader> content_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  SilentAudioBackend* device_ = nullptr;
  std::unique_ptr<AudioSystem> audio_;
};

}  // namespace headless_test
