#pragma once
// A character's hand (a child named "NAME_HAND_LEFT" or "NAME_HAND_RIGHT"): takes a prop
// let go over it.
//
// So far only what the drag loop calls; holding, the slot position and the contacts
// come with the hands' own work.

#include "engine/core/component.h"

namespace engine {
class Collider2D;
}

namespace game {

class CharacterHandBehaviour : public engine::ComponentBase<CharacterHandBehaviour> {
 public:
  static constexpr const char* kTypeName = "CharacterHandBehaviour";

  // The hand holds a prop. False for now.
  bool HasObject() const { return false; }
  // A prop let go over the hand: the hand takes it. Not built yet.
  void OnObjectHeld(engine::Collider2D* /*otherObjectCollider*/) {}
};

}  // namespace game
