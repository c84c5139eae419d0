#pragma once
// The rooms test scene (tests/data/rooms): the easel and its wraps, the goat and trough,
// the drinks table, a kid with a hand and a head.

#include <string>

#include "game/frontend/sound_manager.h"
#include "game/props/movable_object_behaviour.h"
#include "headless_world.h"

namespace rooms_test {

using namespace headless_test;

class RoomsWorld : public HeadlessWorld {
 public:
  RoomsWorld() : HeadlessWorld("rooms") {}

  // Loads the room afresh on the same store: the child comes back to the game.
  void Start() {
    if (!runtime()->LoadSceneNow("Rooms")) return;  // the loader has said why
    auto* table = runtime()->activeScene()->CreateObject("SoundManager")->AddComponent<game::SoundManager>();
    using game::SoundNames;
    table->sounds = {{SoundNames::parsomen, Clip("paper"), false},     {SoundNames::keci, Clip("bleat"), false},
                     {SoundNames::ottutami, Clip("grass"), false},     {SoundNames::sudokulme, Clip("pour"), false},
                     {SoundNames::suicilme, Clip("gulp"), false}};
    Frame(10);  // every component starts, the 0.1 s start-up steps run
  }

  template <typename T> T* Get(const std::string& name) const { return Find(name)->GetComponent<T>(); }
  // A finger takes the prop and carries it to the world point `to`.
  void Carry(const std::string& name, Vector3 to) {
    auto* prop = Get<game::MovableObjectBehaviour>(name);
    if (!prop->isHeld) prop->OnHeld();
    Find(name)->SetPosition(to);
    Frame(2);
  }
};

}  // namespace rooms_test
