#pragma once
// The props room (tests/data/props/scenes/Props.json) in the headless game of
// headless_world.h, with a sound table and a hand on the kid. Shared by the prop tests
// and the settle benchmark.

#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/frontend/sound_manager.h"
#include "game/saved/player_prefs_utils.h"
#include "game/props/garbage_behaviour.h"
#include "game/props/movable_object_behaviour.h"
#include "headless_world.h"

namespace props_test {

using namespace engine;
using game::GarbageBehaviour;
using game::MovableModel;
using game::MovableObjectBehaviour;
using game::PlayerPrefsUtils;

using headless_test::kFrame;

class PropsWorld : public headless_test::HeadlessWorld {
 public:
  PropsWorld() : HeadlessWorld("props") { Restart(); }

  // Loads the room afresh on the same store: the child comes back to the game.
  void Restart() {
    if (!runtime()->LoadSceneNow("Props")) return;  // the loader has said why
    Scene* scene = runtime()->activeScene();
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

  game::CharacterHandBehaviour* hand = nullptr;
};
}  // namespace props_test
