#pragma once
// A character's hand (a child named "NAME_HAND_LEFT" or "NAME_HAND_RIGHT"): takes a prop
// let go over it.
//
// So far only what the drag loop calls; holding, the slot position and the contacts
// come with the hands' own work.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/helpers/constants.h"

namespace engine {
class Collider2D;
}

namespace game {

class CharacterBehaviour;

class CharacterHandBehaviour : public engine::ComponentBase<CharacterHandBehaviour> {
 public:
  static constexpr const char* kTypeName = "CharacterHandBehaviour";

  HandType handType = HandType::LEFTHAND;       // which hand this is
  CharacterBehaviour* ownerCharacter = nullptr;  // the character the hand belongs to
  engine::Vector3 handSlotPosition;              // where a held prop sits, local to the hand

  // The hand holds a prop. False for now.
  bool HasObject() const { return false; }
  // A prop let go over the hand: the hand takes it. Not built yet.
  void OnObjectHeld(engine::Collider2D* /*otherObjectCollider*/) {}
  // A held prop left the hand. Not built yet.
  void OnObjectRemoved(engine::Collider2D* /*otherObjectCollider*/) {}
};

}  // namespace game
