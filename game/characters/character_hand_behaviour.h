#pragma once
// A character's hand (a direct child named "NAME_HAND_LEFT" or "NAME_HAND_RIGHT", with a
// trigger collider): reaches out for a prop carried near it and takes a prop let go
// over it. A held prop is the hand's first child.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/trigger_stay_listener.h"
#include "game/helpers/constants.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

class CharacterBehaviour;

class CharacterHandBehaviour : public engine::ComponentBase<CharacterHandBehaviour>, public engine::TriggerStayListener {
 public:
  static constexpr const char* kTypeName = "CharacterHandBehaviour";

  engine::SceneObject* ownerCharacter = nullptr;       // the character root; scene field
  CharacterBehaviour* characterBehaviour = nullptr;    // taken from ownerCharacter at start
  HandType handType = HandType::LEFTHAND;
  engine::Vector3 handSlotPosition;  // local place a held prop takes in this hand
  bool isOpenHand = false;           // shown reaching out

  // Finds characterBehaviour on ownerCharacter (or the parent when none is set).
  void Start() override;

  // The hand has at least one child.
  bool HasObject() const;
  // False while the character is carried; otherwise whether the hand is empty.
  bool IsConvenientForTrigger() const;

  void TriggerRightHandAnimation();
  void TriggerLeftHandAnimation();
  void StopRightHandAnimation();
  void StopLefHandAnimation();
  // Opens this hand for a carried prop named `collidedObjectName` (and the basketball pose).
  void TriggerHandOpenAnimation(std::string_view collidedObjectName);
  // Closes this hand as `collidedObject` leaves it (and ends the basketball pose).
  void TriggerHandCloseAnimation(engine::SceneObject* collidedObject);

  // A prop is let go over this hand: the character hears of it, then the prop settles here.
  void OnObjectHeld(engine::Collider2D* otherObjectCollider);
  // The prop in this hand, still its child, is being taken out.
  void OnObjectRemoved(engine::Collider2D* otherObjectCollider);

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
  // An empty hand of a character at rest, beside a carried prop or, open, beside one let
  // go (props and characters wake their pairs as they change).
  bool WantsTriggerStay(const engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  bool MayOpenFor(const engine::SceneObject& prop) const;
  void Open();
  CharacterBehaviour* Character();
};

}  // namespace game
