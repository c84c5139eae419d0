#pragma once
// The headless game in this process around the props room (tests/data/props/scenes/Props.json):
// runtime, physics, tweens, a silent sound device that records plays, a memory-only
// store kept across restarts, a sound table, and a hand on the kid. Shared by the
// prop tests and the settle benchmark.

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "game/characters/character_behaviour.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/frontend/sound_manager.h"
#include "game/game_components.h"
#include "game/helpers/audio_manager.h"
#include "game/saved/player_prefs_utils.h"
#include "game/props/garbage_behaviour.h"
#include "game/props/movable_object_behaviour.h"

namespace props_test {

using namespace engine;
using game::GarbageBehaviour;
using game::MovableModel;
using game::MovableObjectBehaviour;
using game::PlayerPrefsUtils;

constexpr float kFrame = 1.0f / 60.0f;

class PropsWorld {
 public:
  PropsWorld() {
    Screen::Set(1920, 1080, 160);
    PlayerPrefs::Bind(&prefs_);
    RegisterAllComponents(registry_);
    content_ = std::make_unique<ContentLoader>(std::string(SCHOOL_TEST_DATA) + "/props", registry_);
    runtime_ = std::make_unique<Runtime>();
    content_->Install(*runtime_);
    physics_ = std::make_unique<PhysicsWorld>(*runtime_);
    runtime_->AddSystem(&tweens_);
    auto backend = std::make_unique<SilentAudioBackend>();
    device_ = backend.get();
    audio_ = std::make_unique<AudioSystem>(std::move(backend));
    runtime_->AddSystem(audio_.get());
    game::AudioManager::isSoundOn = true;
    Restart();
  }
  ~PropsWorld() {
    runtime_->RemoveSystem(audio_.get());
    physics_.reset();
    runtime_.reset();
    PlayerPrefs::Bind(nullptr);
    game::AudioManager::isSoundOn = false;
  }
  PropsWorld(const PropsWorld&) = delete;
  PropsWorld& operator=(const PropsWorld&) = delete;

  // Loads the room afresh on the same store: the child comes back to the game.
  void Restart() {
    if (!runtime_->LoadSceneNow("Props")) return;  // the loader has said why
    Scene* scene = runtime_->activeScene();
    auto* table = scene->CreateObject("SoundManager")->AddComponent<game::SoundManager>();
    table->sounds = {{game::SoundNames::nesnedusme, Clip("landing"), false},
                     {game::SoundNames::copkutusuacilma, Clip("lid-open"), false},
                     {game::SoundNames::copkutusukapanma, Clip("lid-close"), false},
                     {game::SoundNames::baskettopu, Clip("bounce"), false}};
    for (const char* name : {"Apple", "Box", "Marble", "Key", "Clock", "BeadA", "BeadB", "Pencil"}) Prop(name)->onSettledAudio = Clip("own");
    SceneObject* handObject = Find("NAME_HAND_LEFT");
    hand = handObject->AddComponent<game::CharacterHandBehaviour>();
    hand->ownerCharacter = Find("Kid");
    hand->handType = game::HandType::LEFTHAND;
    hand->handSlotPosition = {0.1f, -0.2f, 0};
    GarbageBehaviour::Instance->garbageCoverSpriteArray.resize(4);  // four lid frames: 0.1 s to open
    Frame(10);  // every component starts, the 0.1 s start-up steps run
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) runtime_->Frame(kFrame);
  }
  void Seconds(float s) { Frame(static_cast<int>(s / kFrame + 0.5f)); }
  // By name, hidden objects too (the runtime's search sees active ones only).
  SceneObject* Find(const std::string& name) const {
    if (SceneObject* o = runtime_->Find(name)) return o;
    for (const auto& root : runtime_->activeScene()->roots())
      if (SceneObject* o = Search(*root, name)) return o;
    return nullptr;
  }
  MovableObjectBehaviour* Prop(const std::string& name) const {
    return Find(name)->GetComponent<MovableObjectBehaviour>();
  }
  // The saved record of the prop, as the store has it now.
  std::optional<MovableModel> Saved(const std::string& name) {
    const std::string id = Prop(name)->GenerateMovableObjectId();
    for (const MovableModel& m : PlayerPrefsUtils::MOVABLE_OBJECTS())
      if (m.Id == id) return m;
    return std::nullopt;
  }
  // A world point given in the room's floor layer (the row is lined up with the screen at start).
  Vector3 At(float x, float y) const { return Find("Layer1")->TransformPoint({x, y, 0}); }
  // Takes the prop in a finger and carries it to the world point `to` over a few frames.
  void Hold(const std::string& name, Vector3 to) {
    Prop(name)->OnHeld();
    Find(name)->SetPosition(to);
    Frame(2);
  }
  int Plays(const std::string& clip) const { return device_->PlayCount(clip); }
  Runtime* runtime() { return runtime_.get(); }

  game::CharacterHandBehaviour* hand = nullptr;

 private:
  static SceneObject* Search(SceneObject& o, const std::string& name) {
    if (o.name == name) return &o;
    for (const auto& child : o.children())
      if (SceneObject* found = Search(*child, name)) return found;
    return nullptr;
  }
  static AudioClipPtr Clip(const std::string& name) {
    return AudioClip::FromSamples(name, 44100, 1, std::vector<int16_t>(4410, 1000));
  }
  PrefStore prefs_{""};  // memory only, kept across restarts
  ComponentRegistry registry_;
  TweenSystem tweens_;
  std::unique_ptr<ContentLoader> content_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<PhysicsWorld> physics_;
  SilentAudioBackend* device_ = nullptr;
  std::unique_ptr<AudioSystem> audio_;
};
}  // namespace props_test
