#include "game/props/movable_object_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/identity.h"
#include "game/helpers/start_order.h"
#include "game/world/layer_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

// A hand of a character: named like one and a direct child of a character.
bool IsCharacterHand(const engine::SceneObject& o) {
  return (o.name == Constants::NAME_HAND_LEFT || o.name == Constants::NAME_HAND_RIGHT) && o.parent() &&
         o.parent()->CompareTag(Constants::TAG_OBJECT_CHARACTER);
}

}  // namespace

int MovableObjectBehaviour::StartPriority() const { return StartOrder::kDefault; }

void MovableObjectBehaviour::Awake() {
  defaultPosition = gameObject()->localPosition();
  defaultParent = gameObject()->parent();
}

void MovableObjectBehaviour::Start() {
  engine::SceneObject* self = gameObject();
  engine::SceneObject* parent = self->parent();
  if (parent) {
    // A limited-position prop on its container keeps the home it had at
    // creation (a stamp always does; the others will take it from their fixed
    // position once limited positions exist). Every other prop's home is
    // where the restore left it.
    if (!parent->CompareTag(Constants::TAG_OBJECT_UNMOVABLE) || movementType != MovementType::LIMITED_POSITION)
      defaultPosition = self->localPosition();
  } else {
    defaultPosition = self->name == Constants::NAME_WEED ? engine::Vector3::zero() : self->localPosition();
  }
  if (mSpriteRenderer) defaultSortingOrder = mSpriteRenderer->sortingOrder;
}

const std::string& MovableObjectBehaviour::GenerateMovableObjectId() {
  if (IsNullOrWhiteSpace(movableObjectId)) movableObjectId = FormObjectId(*gameObject());
  return movableObjectId;
}

MovableModel MovableObjectBehaviour::GenerateMovableModelOnFirstSetUp() {
  engine::SceneObject* self = gameObject();
  MovableModel m;
  m.Id = GenerateMovableObjectId();
  m.Name = self->name;
  m.DefaultPosition = m.CurrentPosition = self->localPosition();
  m.DefaultRotation = m.CurrentRotation = self->localEulerAngles();
  m.CurrentScale = self->localScale();

  engine::SceneObject* parent = self->parent();
  ParentType type = ParentType::UNMOVABLE_OBJECT;
  std::optional<std::string> parentId;
  if (!parent) {
    engine::Log::Warning("prop \"", self->Path(), "\" has no parent at first registration; its record names none");
  } else if (parent->CompareTag(Constants::TAG_LAYER)) {
    type = ParentType::LAYER;
    if (auto* layer = parent->GetComponent<LayerController>())
      parentId = layer->GenerateLayerId();
    else
      engine::Log::Warning("layer \"", parent->Path(), "\" has no LayerController; the record of \"", self->Path(),
                           "\" names no parent");
  } else if (parent->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
    type = ParentType::MOVABLE_OBJECT;
    if (auto* prop = parent->GetComponent<MovableObjectBehaviour>())
      parentId = prop->GenerateMovableObjectId();
    else
      engine::Log::Warning("prop \"", parent->Path(), "\" has no MovableObjectBehaviour; the record of \"",
                           self->Path(), "\" names no parent");
  } else if (IsCharacterHand(*parent)) {
    // Built into a hand: saved as the hand's character holds it, like a prop a
    // child put there.
    type = ParentType::CHARACTER;
    if (auto* character = parent->parent()->GetComponent<CharacterBehaviour>())
      parentId = character->GenerateCharacterObjectId();
    m.HandType = parent->name == Constants::NAME_HAND_RIGHT ? HandType::RIGHTHAND : HandType::LEFTHAND;
  } else if (auto* fixture = parent->GetComponent<UnmovableObjectBehaviour>()) {
    parentId = fixture->GenerateUnmovableObjectId();
  } else {
    engine::Log::Warning("prop \"", self->Path(), "\" hangs under \"", parent->Path(),
                         "\", which is no layer, prop, hand or fixture; its record names no parent");
  }
  m.DefaultParentType = m.CurrentParentType = type;
  m.DefaultParentId = m.CurrentParentId = parentId;
  m.Type = movableObjectType;
  m.MovementType = movementType;
  m.IsPersistent = isPersistent;
  m.IsDeleted = isDeleted;
  return m;
}

void MovableObjectBehaviour::SetSortingOrder(int sortingOrderNumber) {
  if (mSpriteRenderer) mSpriteRenderer->sortingOrder = sortingOrderNumber;
}

void MovableObjectBehaviour::SetMaskInteraction() {
  if (!mSpriteRenderer) return;
  engine::SceneObject* parent = gameObject()->parent();
  const UnmovableObjectBehaviour* fixture = parent ? parent->GetComponent<UnmovableObjectBehaviour>() : nullptr;
  mSpriteRenderer->maskInteraction = fixture && fixture->spriteMaskForOverlimitChildren
                                         ? engine::SpriteMaskInteraction::VisibleInsideMask
                                         : engine::SpriteMaskInteraction::None;
}

void MovableObjectBehaviour::ChangeColliderActivity(bool isActive) {
  if (mCollider && movableObjectType == MovableObjectType::STAMP) mCollider->SetEnabled(isActive);
}

void MovableObjectBehaviour::SetRigidbodyKinematic() {
  if (mRigidbody) mRigidbody->SetBodyType(engine::RigidbodyType2D::Kinematic);
}

void MovableObjectBehaviour::SetTMPColorOnStart() {
  if (!planetTMP) return;
  const bool atHome = IsOnDefaultPosition();
  planetTMP->color = atHome ? tmpHeldColor : tmpSettledColor;
  if (planetActiveBG) planetActiveBG->SetActive(!atHome);
}

void MovableObjectBehaviour::SetTMPColorAccordingToObjectCurrentState(bool isHeldState) {
  if (!planetTMP) return;
  planetTMP->color = isHeldState ? tmpHeldColor : tmpSettledColor;
  if (planetActiveBG) planetActiveBG->SetActive(!isHeldState);
}

bool MovableObjectBehaviour::IsOnDefaultPosition() const { return gameObject()->localPosition() == defaultPosition; }

void MovableObjectBehaviour::SetPositionToDefault() { gameObject()->SetLocalPosition(defaultPosition); }

// --- the drag loop's calls (only their tag and state switch so far) ---

void MovableObjectBehaviour::OnHeld() {
  gameObject()->tag = std::string(Constants::TAG_OBJECT_MOVING);
  isSettledToHand = false;
  isHeld = true;
  isReleased = false;
  isSettled = false;
}

void MovableObjectBehaviour::OnReleased() {
  gameObject()->tag = std::string(Constants::TAG_OBJECT_MOVABLE);
  isHeld = false;
  isReleased = true;
  isSettled = false;
}

void MovableObjectBehaviour::OnSettled(engine::SceneObject* /*settledObject*/, ParentType /*parentType*/) {
  gameObject()->tag = std::string(Constants::TAG_OBJECT_MOVABLE);
  isHeld = false;
  isReleased = false;
  isSettled = true;
}

void MovableObjectBehaviour::CheckCurrentPositionToMoveLimitedPosition() {}

}  // namespace game
