/*
 * Opens and closes a character's hand as props pass near it, and hands a dropped prop over to be
 * held. The trigger callbacks first look up the character, then ignore the contact if it is being
 * carried or the hand is full, and otherwise open or close the hand by the prop's tag. isOpenHand
 * remembers the pose shown, so repeated contacts do not restart an animation. Dropping and
 * removing a prop bypass those contact tests, because a full hand no longer answers contacts.
 */
#include "game/characters/character_hand_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/extensions.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

// Looked up on first use and cached, so it works before Start has run. A failed lookup is not
// remembered; the next call tries again.
CharacterBehaviour* CharacterHandBehaviour::Character() {
  if (!characterBehaviour) {
    engine::SceneObject* owner = ownerCharacter ? ownerCharacter : gameObject()->parent();
    characterBehaviour = owner ? owner->GetComponent<CharacterBehaviour>() : nullptr;
  }
  return characterBehaviour;
}

void CharacterHandBehaviour::Start() {
  if (!Character()) engine::Log::Warning("hand \"", gameObject()->Path(), "\" belongs to no character; it never reaches out");
}

bool CharacterHandBehaviour::HasObject() const { return gameObject()->childCount() > 0; }

// Reads the cached pointer directly, as a const method cannot fill it: call Character() first. A
// true result also guarantees that characterBehaviour is not null, which MayOpenFor relies on.
bool CharacterHandBehaviour::IsConvenientForTrigger() const {
  if (!characterBehaviour || characterBehaviour->characterIsHeld) return false;
  return !HasObject();
}

void CharacterHandBehaviour::Open() {
  // Open, it closes beside a prop let go: its resting pairs listen again.
  if (!isOpenHand) engine::Physics2D::WakeTriggerStays(*gameObject());
  isOpenHand = true;
}

// The bool has the reverse sense of the pose: false while the hand reaches out, true once it is
// closed.
void CharacterHandBehaviour::TriggerRightHandAnimation() {
  if (auto* c = Character()) {
    c->TriggerAnimation(Constants::TRIGGER_SIDE_RIGHT);
    c->SetBoolAnimation(Constants::BOOL_SIDE_RIGHT, false);
  }
  Open();
}

void CharacterHandBehaviour::TriggerLeftHandAnimation() {
  if (auto* c = Character()) {
    c->TriggerAnimation(Constants::TRIGGER_SIDE_LEFT);
    c->SetBoolAnimation(Constants::BOOL_SIDE_LEFT, false);
  }
  Open();
}

void CharacterHandBehaviour::StopRightHandAnimation() {
  if (auto* c = Character()) c->SetBoolAnimation(Constants::BOOL_SIDE_RIGHT, true);
  isOpenHand = false;
}

void CharacterHandBehaviour::StopLefHandAnimation() {
  if (auto* c = Character()) c->SetBoolAnimation(Constants::BOOL_SIDE_LEFT, true);
  isOpenHand = false;
}

void CharacterHandBehaviour::TriggerHandOpenAnimation(std::string_view collidedObjectName) {
  CharacterBehaviour* c = Character();
  const std::string& name = gameObject()->name;
  engine::SceneObject* spot = c ? c->gameObject()->parent() : nullptr;
  // Tested ahead of the isOpenHand return, so a hand that is already open can still take the
  // basketball pose. The prop's name must match exactly, while the character's parent need only
  // contain it.
  if (c && collidedObjectName == Constants::NAME_PREFIX_BASKETBALL && spot &&
      Contains(spot->name, Constants::NAME_PREFIX_BASKETBALL) && name == Constants::NAME_HAND_RIGHT)
    c->TriggerBasketHandAnimation();
  // Without this, each stay contact would fire the reach trigger again.
  if (isOpenHand) return;
  if (name == Constants::NAME_HAND_RIGHT)
    TriggerRightHandAnimation();
  else if (name == Constants::NAME_HAND_LEFT)
    TriggerLeftHandAnimation();
}

// The basketball pose ends only for a ball still tagged as moving, one carried away; a ball let go
// beside the hand closes the hand but leaves that pose.
void CharacterHandBehaviour::TriggerHandCloseAnimation(engine::SceneObject* collidedObject) {
  CharacterBehaviour* c = Character();
  const std::string& name = gameObject()->name;
  engine::SceneObject* spot = c ? c->gameObject()->parent() : nullptr;
  if (c && collidedObject && collidedObject->name == Constants::NAME_PREFIX_BASKETBALL && spot &&
      Contains(spot->name, Constants::NAME_PREFIX_BASKETBALL) && name == Constants::NAME_HAND_RIGHT &&
      collidedObject->CompareTag(Constants::TAG_OBJECT_MOVING))
    c->StopBasketHandAnimation();
  if (!isOpenHand) return;
  if (name == Constants::NAME_HAND_RIGHT)
    StopRightHandAnimation();
  else if (name == Constants::NAME_HAND_LEFT)
    StopLefHandAnimation();
}

// Needs characterBehaviour set, so test IsConvenientForTrigger first.
bool CharacterHandBehaviour::MayOpenFor(const engine::SceneObject& prop) const {
  return prop.CompareTag(Constants::TAG_OBJECT_MOVING) &&
         (!characterBehaviour->isLockedHands || prop.name == characterBehaviour->exceptionalLockedObject);
}

void CharacterHandBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  // Called only to fill characterBehaviour for the two const tests below.
  Character();
  if (!IsConvenientForTrigger()) return;
  if (MayOpenFor(*other.gameObject())) TriggerHandOpenAnimation(other.gameObject()->name);
}

// Catches what enter misses: a prop that was already overlapping when the character was put down,
// or one whose tag changed from moving to movable without leaving the hand.
void CharacterHandBehaviour::OnTriggerStay2D(engine::Collider2D& other) {
  Character();
  if (!IsConvenientForTrigger()) return;
  engine::SceneObject* prop = other.gameObject();
  if (MayOpenFor(*prop)) TriggerHandOpenAnimation(prop->name);
  // Let go beside the hand without being taken.
  if (prop->CompareTag(Constants::TAG_OBJECT_MOVABLE)) TriggerHandCloseAnimation(prop);
}

// A coarse filter that leaves out the locked-hands rule, so OnTriggerStay2D still has to test it.
// The answer changes with the prop's tag, isOpenHand and the character being carried.
bool CharacterHandBehaviour::WantsTriggerStay(const engine::Collider2D& other) {
  Character();
  if (!IsConvenientForTrigger()) return false;
  const engine::SceneObject* prop = other.gameObject();
  return prop->CompareTag(Constants::TAG_OBJECT_MOVING) || (isOpenHand && prop->CompareTag(Constants::TAG_OBJECT_MOVABLE));
}

void CharacterHandBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  Character();
  if (!IsConvenientForTrigger()) return;
  TriggerHandCloseAnimation(other.gameObject());
}

void CharacterHandBehaviour::OnObjectHeld(engine::Collider2D* otherObjectCollider) {
  engine::SceneObject* prop = otherObjectCollider ? otherObjectCollider->gameObject() : nullptr;
  if (!prop) return;
  if (auto* c = Character()) c->OnObjectHeld(otherObjectCollider, handType);
  auto* m = prop->GetComponent<MovableObjectBehaviour>();
  if (!m) {
    engine::Log::Warning("prop \"", prop->Path(), "\" let go over hand \"", gameObject()->Path(),
                         "\" has no MovableObjectBehaviour; the hand does not take it");
    return;
  }
  m->OnSettled(gameObject(), ParentType::CHARACTER);
  // A carried child's hands ignore contacts, so nothing opened this one; a hand that
  // holds a prop is shown holding it.
  if (!isOpenHand && HasObject()) TriggerHandOpenAnimation(prop->name);
}

// The prop is still a child here, so HasObject is true and OnTriggerExit2D would ignore it; the
// hand is therefore closed directly.
void CharacterHandBehaviour::OnObjectRemoved(engine::Collider2D* otherObjectCollider) {
  if (auto* c = Character()) c->OnObjectReleased(otherObjectCollider, handType);
  if (HasObject() && otherObjectCollider) TriggerHandCloseAnimation(otherObjectCollider->gameObject());
}

}  // namespace game
