/*
 * Carries a prop through being held, falling and resting, and saves where it rests. OnHeld tells
 * the old place and moves the prop to the scene root. From there OnReleased hands it to physics
 * until OnSettled hangs it under a hand, fixture, layer or prop; a limited-position prop instead
 * slides to a fixed place or back home. The flags isHeld, isReleased and isSettled follow these
 * steps, and slide callbacks check the state and the parent before saving. Saving goes through the
 * prop's record in the sections container, found by id.
 */
#include "game/props/movable_object_behaviour.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween_system.h"
#include "game/characters/basketball_behaviour.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/characters/hulahop_behaviour.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/extensions.h"
#include "game/saved/identity.h"
#include "game/saved/player_prefs_utils.h"
#include "game/helpers/start_order.h"
#include "game/props/sonar_object_behaviour_on_objects.h"
#include "game/rooms/classroom/piece_behaviour.h"
#include "game/rooms/farm/aquarius_behaviour.h"
#include "game/rooms/farm/weed_behaviour.h"
#include "game/rooms/art_room/stamps_container_controller.h"
#include "game/rooms/world_room/alphabet_matching_controller.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"
#include "game/world/layer_controller.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

constexpr float kFloorLineY = -8.35f;   // a collider centre below this is under every floor
constexpr float kFloorGuardY = -8.2f;   // where such a prop is put back before it falls
constexpr float kGrowSeconds = 0.25f;
constexpr float kShrinkSeconds = 0.15f;
constexpr float kPunchSeconds = 0.2f;
constexpr float kHolderSlideSeconds = 0.35f;
constexpr float kSlotSlideSeconds = 0.5f;
// Equal to the time the bin takes to shrink a prop: hiding it sooner would cut the shrinking
// short, and the bin lowers its front wall one frame after the same 0.25 s.
constexpr float kGarbageHideSeconds = 0.25f;

constexpr float kSnapSeconds = 0.15f;
constexpr float kHomeSeconds = 0.4f;
constexpr float kBounceCap = 7.5f;
constexpr float kBounceStep = 1.5f;
constexpr float kHopHeight = 0.5f;
constexpr float kHopSeconds = 0.15f;

// A hand of a character: named like one and a direct child of a character.
bool IsCharacterHand(const engine::SceneObject& o) {
  return (o.name == Constants::NAME_HAND_LEFT || o.name == Constants::NAME_HAND_RIGHT) && o.parent() &&
         o.parent()->CompareTag(Constants::TAG_OBJECT_CHARACTER);
}

// The milk container's own behaviour, on its child 1.
AquariusBehaviour* AquariusOf(const engine::SceneObject& container) {
  // Null when there is no such child or it lacks the behaviour, so callers test the result.
  engine::SceneObject* child = container.GetChild(1);
  return child ? child->GetComponent<AquariusBehaviour>() : nullptr;
}

}  // namespace

int MovableObjectBehaviour::StartPriority() const { return StartOrder::kDefault; }

void MovableObjectBehaviour::Awake() {
  // The place on creation. Start may replace the position, but defaultParent stays, and a
  // limited-position prop is hung back under it each time it is let go.
  defaultPosition = gameObject()->localPosition();
  defaultParent = gameObject()->parent();
}

// Decides which local position counts as home. Usually it is where the prop is now. A
// limited-position prop under a fixture needs more care, because it may have been restored onto
// its target, and taking that as home would leave it nowhere to slide back to.
void MovableObjectBehaviour::Start() {
  engine::SceneObject* self = gameObject();
  engine::SceneObject* parent = self->parent();
  if (parent) {
    if (!parent->CompareTag(Constants::TAG_OBJECT_UNMOVABLE) || movementType != MovementType::LIMITED_POSITION) {
      defaultPosition = self->localPosition();
    } else if (movableObjectType != MovableObjectType::STAMP) {  // a stamp keeps its home from creation
      // Restored onto its fixed position, its home is the one first saved;
      // anywhere else, where it is now.
      auto* fixture = parent->GetComponent<UnmovableObjectBehaviour>();
      // Without a fixture the entry is empty: GetPosition then gives the zero vector, and the test
      // of entry.Transform below keeps that from passing for a real match.
      const LimitedMovementStruct entry =
          fixture ? fixture->GetLimitedMovementStructForGivenTransform(self) : LimitedMovementStruct{};
      movablePositionForLimitedObject = entry.GetPosition(self->localPosition());
      const MovableModel* record = nullptr;
      // Example: first saved at (2, 0), with a fixed position of (5, 1). Restored at (5, 1) the
      // positions match, and home is the record's (2, 0). Restored at (3, 0) they differ, and (3,
      // 0) becomes home. With no record found, the present place is used too.
      if (entry.Transform && movablePositionForLimitedObject == self->localPosition() &&
          SectionsContainerController::Instance) {
        const std::string& id = GenerateMovableObjectId();
        for (const MovableModel& m : SectionsContainerController::Instance->savedMovableObjectModelsList)
          if (m.Id == id) record = &m;
      }
      defaultPosition = record ? record->DefaultPosition : self->localPosition();
    }
  } else {
    defaultPosition = self->name == Constants::NAME_WEED ? engine::Vector3::zero() : self->localPosition();
  }
  if (mSpriteRenderer) defaultSortingOrder = mSpriteRenderer->sortingOrder;
  // Gives the fall guard a place before the prop has settled anywhere. OnSettled and PutAway give
  // it later ones, and Update asks it during a fall.
  fallGuard_.Rested(gameObject()->position());
}

// Forms the id once and keeps it; an id that is already set stays as it is. Records are matched by
// this string, so a different id would cut the prop off from its saved place.
const std::string& MovableObjectBehaviour::GenerateMovableObjectId() {
  if (IsNullOrWhiteSpace(movableObjectId)) movableObjectId = FormObjectId(*gameObject());
  return movableObjectId;
}

// Builds the first record of a prop, with default and current values equal. The parent type starts
// as UNMOVABLE_OBJECT, so a prop with no parent, or one of an unknown kind, is recorded under that
// type with no parent id.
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
    // Asking the parent prop for its id forms one if it has none yet, so a child can be registered
    // before its parent.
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
    // The id is that of the character, one level above the hand; HandType below says which of its
    // hands holds the prop.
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

// Goes by the present parent, so it has to run after the prop is hung elsewhere. Under a fixture
// with an overlimit mask the prop shows only inside the mask; anywhere else it is drawn whole.
void MovableObjectBehaviour::SetMaskInteraction() {
  if (!mSpriteRenderer) return;
  engine::SceneObject* parent = gameObject()->parent();
  const UnmovableObjectBehaviour* fixture = parent ? parent->GetComponent<UnmovableObjectBehaviour>() : nullptr;
  mSpriteRenderer->maskInteraction = fixture && fixture->spriteMaskForOverlimitChildren
                                         ? engine::SpriteMaskInteraction::VisibleInsideMask
                                         : engine::SpriteMaskInteraction::None;
}

// Does nothing for types other than STAMP, so callers need not check the type.
void MovableObjectBehaviour::ChangeColliderActivity(bool isActive) {
  if (mCollider && movableObjectType == MovableObjectType::STAMP) mCollider->SetEnabled(isActive);
}

void MovableObjectBehaviour::SetRigidbodyKinematic() {
  if (mRigidbody) mRigidbody->SetBodyType(engine::RigidbodyType2D::Kinematic);
}

// A label at home gets the held colour, the look of a prop not yet placed; away from home the prop
// counts as settled on its target.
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

// Positions compare by squared distance below 1e-10: a drift of 0.000001 gives 1e-12 and still
// counts as home.
bool MovableObjectBehaviour::IsOnDefaultPosition() const { return gameObject()->localPosition() == defaultPosition; }

void MovableObjectBehaviour::SetPositionToDefault() { gameObject()->SetLocalPosition(defaultPosition); }

// --- the life of the prop ---

void MovableObjectBehaviour::OnHeld() {
  // The order matters: the old hand or fixture is told while the parent and isSettledToHand still
  // describe it, because BringObjectToFront moves the prop to the root and clears the flag.
  engine::SceneObject* self = gameObject();
  self->tag = std::string(Constants::TAG_OBJECT_MOVING);
  // A slide into a holder or slot would pull the prop back out of the finger
  // and, at its end, save a place the prop has left.
  if (slideTween_) slideTween_.Kill();
  engine::SceneObject* parent = self->parent();
  if (isSettledToHand) {
    OnRemoved(parent ? parent->GetComponent<engine::Collider2D>() : nullptr);
  } else if (parent && parent->CompareTag(Constants::TAG_OBJECT_UNMOVABLE)) {
    OnRemoved(parent->GetComponent<engine::Collider2D>());
  }
  if (movementType == MovementType::LIMITED_POSITION) {
    auto* fixture = parent ? parent->GetComponent<UnmovableObjectBehaviour>() : nullptr;
    const LimitedMovementStruct entry =
        fixture ? fixture->GetLimitedMovementStructForGivenTransform(self) : LimitedMovementStruct{};
    engine::Log::Debug("limited-position prop ", self->Path(),
                       entry.Transform ? " leaves its fixed position" : " has no fixed position here");
    if (entry.Transform) {
      SetTMPColorAccordingToObjectCurrentState(true);
      fixture->SetLimitedMovementStructAvailability(entry, false);  // the position is free again
    }
  }
  if (auto* ball = self->GetComponent<BasketballBehaviour>()) ball->ResetAttributes();
  if (self->name == Constants::NAME_AQUARIUS)
    if (AquariusBehaviour* milk = AquariusOf(*self)) milk->AquariusOnHeld();
  BringObjectToFront();
  // Comes last, when the stamp has already left its slot.
  if (movableObjectType == MovableObjectType::STAMP && StampsContainerController::Instance)
    StampsContainerController::Instance->UpdateStampStackSprite();
}

void MovableObjectBehaviour::BringObjectToFront() {
  engine::SceneObject* self = gameObject();
  // A bounce still running would go on moving the prop against the finger. It is paused here and
  // killed by the next CallReleasedTween or PutAway.
  if (objectReleasedTween) objectReleasedTween.Pause();
  if (movementType == MovementType::LIMITED_POSITION) {
    self->SetLocalScale(Constants::OBJECT_GROW_SCALE);
  } else {
    ObjectGrownScale();
  }
  // Having no parent marks the prop as resting nowhere; OnReleasedNextFrame relies on this to tell
  // whether something took it.
  self->SetParent(nullptr, true);
  SetSortingOrder(Constants::MAXIMUM_SORTING_ORDER);
  if (shadow) shadow->SetActive(true);
  if (DragAndDropWithMultipleTouch::Instance)
    self->SetPosition(self->position() + DragAndDropWithMultipleTouch::Instance->dragDropOffset);
  self->SetLocalEulerAngles(engine::Vector3::zero());
  SetRigidbodyKinematic();
  isSettledToHand = false;
  isHeld = true;
  isReleased = false;
  isSettled = false;
  // The prop has no parent now, so this ends the masking by a fixture it was lifted from.
  SetMaskInteraction();
  WakeContacts();
}

// Hands the prop to physics without choosing a resting place. isReleased stays set during the
// fall, and the bin swallows only props in that state. OnSettled also comes here when it refuses a
// prop that is not falling yet, and DestructWithGarbage when it saves a persistent child from the
// bin.
void MovableObjectBehaviour::OnReleased() {
  engine::SceneObject* self = gameObject();
  isHeld = false;
  isReleased = true;
  isSettled = false;
  if (mRigidbody) {
    mRigidbody->SetBodyType(engine::RigidbodyType2D::Dynamic);
    // A ball may spin; everything else falls upright.
    if (self->name != Constants::NAME_PREFIX_BASKETBALL) mRigidbody->freezeRotation = true;
    mRigidbody->gravityScale = Constants::DYNAMIC_RIGIDBODY_GRAVITY_SCALE;
  }
  if (self->name == Constants::NAME_AQUARIUS) {
    engine::Log::Debug("milk container ", self->Path(), " let go");
    if (AquariusBehaviour* milk = AquariusOf(*self)) milk->TriggerFillAnim();
  } else if (self->name == Constants::NAME_WATERING_CAN || self->name == Constants::NAME_AQUARIUM) {
    if (engine::SceneObject* first = self->GetChild(0))
      if (auto* box = first->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(true);
  }
  self->tag = std::string(Constants::TAG_OBJECT_MOVABLE);
  WakeContacts();
  TurnToNormalScale();
  // The world height where the prop was let go, not the length of its fall. CallReleasedTween lets
  // a ball bounce only if this is above 0, and takes it as the starting height.
  releasedHeight = self->position().y;
  // Below the floor line no layer floor would ever catch it.
  if (auto* collider = self->GetComponent<engine::Collider2D>(); collider && collider->bounds().center.y < kFloorLineY) {
    // Example: a collider centred at y -8.5 is below -8.35, so the prop is put at y -8.2 with its
    // x kept. The test uses the collider's centre, the correction the object's own position.
    engine::Vector3 p = self->position();
    self->SetPosition({p.x, kFloorGuardY, 0});
  }
}

engine::Routine MovableObjectBehaviour::OnReleasedNextFrame() {
  co_await engine::NextFrame();
  if (!isHeld && !gameObject()->parent()) OnReleased();  // unless a finger or a hand took it meanwhile
}

void MovableObjectBehaviour::Update() {
  // Only a free fall is watched; a held or resting prop may be low in the scene without being
  // moved.
  if (!isReleased || isHeld || isSettled) return;
  engine::SceneObject* self = gameObject();
  if (std::optional<engine::Vector3> back = fallGuard_.Catch(self->position())) {
    engine::Log::Info("prop ", self->Path(), " fell below everything; it falls again from ", back->x, ", ", back->y);
    self->SetPosition(*back);
    // Otherwise it would start again with the speed gained on the way down.
    if (mRigidbody) mRigidbody->velocity = {0, 0};
  }
}

// Hangs the prop under its new place and has that place saved. The refusals all come before the
// first change of state, so a refused prop goes on falling, or starts to if it was not released
// yet. After them the flags and parent are set, then the parent type decides placement and saving,
// and the sorting order and tag come last.
void MovableObjectBehaviour::OnSettled(engine::SceneObject* settledObject, ParentType parentType) {
  engine::SceneObject* self = gameObject();
  if (!settledObject) {
    engine::Log::Warning("prop ", self->Path(), " asked to settle under nothing; it falls");
    if (!isReleased) OnReleased();
    return;
  }
  if (isDeleted) return;  // on its way into the bin: it rests nowhere any more
  UnmovableObjectBehaviour* fixture =
      parentType == ParentType::UNMOVABLE_OBJECT ? settledObject->GetComponent<UnmovableObjectBehaviour>() : nullptr;
  if (fixture && fixture->unmovableObjectType == UnmovableObjectType::OBJECT_HOLDER && !fixture->TakesObject(*self)) {
    // It would slide onto the prop already there and hide it.
    engine::Log::Info(settledObject->Path(), " already holds a prop; ", self->Path(), " falls");
    if (!isReleased) OnReleased();
    return;
  }
  engine::SceneObject* slot = nullptr;
  if (fixture && fixture->unmovableObjectType == UnmovableObjectType::MULTIPLE_SLOT_CONTAINER &&
      movableObjectType == MovableObjectType::MULTI_POSITIONABLE) {
    // Asked for before any state changes, so a full container can still turn the prop away. The
    // slot found here replaces the container as parent further down.
    slot = fixture->ReturnAvailableSlot(self->position());
    if (!slot) {
      // Every slot is taken: hanging it under the container would leave it
      // nowhere; it falls on like any released prop.
      engine::Log::Info("no free slot in ", settledObject->Path(), " for ", self->Path(), "; it falls");
      if (!isReleased) OnReleased();
      return;
    }
  }
  engine::Log::Debug("prop ", self->Path(), " settles under ", settledObject->Path());
  // Static ends the fall. The hand case below changes it to Kinematic, since a prop in a hand
  // moves with its character.
  if (mRigidbody) mRigidbody->SetBodyType(engine::RigidbodyType2D::Static);
  isReleased = false;
  isSettled = true;
  isHeld = false;
  // What it was carried over means something only while carried: put in a hand with its
  // sensor still over a table, the table's exit would come too late to clear it, and the
  // next lift-off, anywhere, would settle it under that table.
  if (sonarObjectBehaviour) sonarObjectBehaviour->collidedObject = nullptr;
  self->SetParent(settledObject, true);

  switch (parentType) {
    case ParentType::CHARACTER: {
      auto* hand = settledObject->GetComponent<CharacterHandBehaviour>();
      isCollidedWithHand = false;
      isSettledToHand = true;
      if (!hand) {
        engine::Log::Warning("hand ", settledObject->Path(), " has no CharacterHandBehaviour; ", self->Path(),
                             " hangs there unsaved");
        SetRigidbodyKinematic();
        TurnToNormalScale();
        break;
      }
      // The save below reads both members: placedHandType becomes the record's HandType, and the
      // hand on handPositionObject gives the saved position.
      placedHandType = hand->handType;
      handPositionObject = settledObject;
      engine::SceneObject* character = hand->ownerCharacter ? hand->ownerCharacter : settledObject->parent();
      // Saved under the character, with the hand's slot as its place; it hangs under the hand.
      if (character) {
        // The save goes by the parent's tag, so the prop hangs under the character just for this
        // call and moves to the hand right after.
        self->SetParent(character, true);
        UpdateObjectAttributesAfterChangesOnParentAndPosition();
      }
      self->SetParent(settledObject, true);
      SetRigidbodyKinematic();
      TurnToNormalScale();
      // Two levels above the hand is whatever the character itself hangs under. On a basketball
      // playable point, a ball gets a fixed offset instead of the hand's slot position.
      const engine::SceneObject* holder = settledObject->parent() ? settledObject->parent()->parent() : nullptr;
      if (Contains(self->name, Constants::NAME_PREFIX_BASKETBALL) && holder &&
          Contains(holder->name, Constants::NAME_PREFIX_BASKETBALL_PLAYABLE_POINT)) {
        self->SetLocalPosition({-0.4f, -0.5f, 0});
      } else {
        self->SetLocalPosition(hand->handSlotPosition);
      }
      // The punch swings around the present position, so it starts after the prop has been put
      // into the hand.
      CallReleasedTween();
      TurnToNormalScale();
      // The parent is now the hand, so this second save leaves parent, type and position as
      // written above and renews rotation and scale.
      UpdateObjectAttributesAfterChangesOnParentAndPosition();
      break;
    }
    case ParentType::UNMOVABLE_OBJECT:
      if (slot) {
        self->SetParent(slot, true);
        TurnToNormalScale();
        // Nothing is saved yet: the record is written when the slide ends, so it gets the slot's
        // place and not the point of release. The holder below works the same way.
        SlideIntoParent(kSlotSlideSeconds);
      } else if (fixture && fixture->unmovableObjectType == UnmovableObjectType::OBJECT_HOLDER) {
        TurnToNormalScale();
        SlideIntoParent(kHolderSlideSeconds);
      } else {
        CallReleasedTween();
        TurnToNormalScale();
        UpdateObjectAttributesAfterChangesOnParentAndPosition();
      }
      // After the switch to the final parent, because the mask depends on it.
      SetMaskInteraction();
      break;
    case ParentType::LAYER:
      CallReleasedTween();
      TurnToNormalScale();
      UpdateObjectAttributesAfterChangesOnParentAndPosition();
      break;
    case ParentType::MOVABLE_OBJECT:
      TurnToNormalScale();
      UpdateObjectAttributesAfterChangesOnParentAndPosition();
      break;
  }

  SetSortingOrder(defaultSortingOrder);
  // OnReleased also restores this tag, but a prop that goes straight from the finger into a hand
  // may not have passed through it.
  self->tag = std::string(Constants::TAG_OBJECT_MOVABLE);
  WakeContacts();
  fallGuard_.Rested(self->position());
  if (onSettledAudio && SoundManager::instance) {
    if (isAlternativeSounded)
      SoundManager::instance->PlayeAlternativeSounds(onSettledAudio, audioSource);
    else
      SoundManager::instance->PlaySound(SoundNames::nesnedusme, audioSource);
  }
}

// Slides the prop to its parent's origin and saves on arrival. The parent is remembered at the
// start, because the prop can be taken or hung elsewhere before the slide ends, and saving then
// would record the wrong place.
void MovableObjectBehaviour::SlideIntoParent(float duration) {
  engine::SceneObject* target = gameObject()->parent();
  slideTween_ = engine::Tweens::LocalMove(gameObject(), engine::Vector3::zero(), duration)
                    .SetOwner(this)
                    .OnComplete([this, target] {
                      // Emptied first, so a later OnHeld or PutAway does not reach for a slide
                      // that is over.
                      slideTween_ = {};
                      // Only a prop still resting where it slid to has that place to save.
                      if (gameObject()->parent() != target || !isSettled) return;
                      CallReleasedTween();
                      UpdateObjectAttributesAfterChangesOnParentAndPosition();
                    });
}

// Plays the landing. A basketball let go above y 0 bounces unless it rests in a hand or under an
// object holder; everything else gets a short upward punch. Both use objectReleasedTween, so the
// old one is killed first and does not pull against the new.
void MovableObjectBehaviour::CallReleasedTween() {
  if (objectReleasedTween) objectReleasedTween.Kill();
  engine::SceneObject* parent = gameObject()->parent();
  if (Contains(gameObject()->name, Constants::NAME_PREFIX_BASKETBALL) && !isSettledToHand &&
      !(parent && Contains(parent->name, Constants::NAME_PREFIX_OBJECT_HOLDER)) && releasedHeight > 0) {
    AnimateRelativeBounce(releasedHeight);
    return;
  }
  objectReleasedTween =
      engine::Tweens::PunchPosition(gameObject(), {0, 1, 0}, kPunchSeconds, 10, 1.0f).SetOwner(this);
}

// Growing and shrinking change the same scale, so each kills the other before it starts. Otherwise
// a prop picked up within the 0.15 s of shrinking would be driven to two sizes at once.
void MovableObjectBehaviour::ObjectGrownScale() {
  if (objectNormalScaleTween) objectNormalScaleTween.Kill();
  objectGrownScaleTween = engine::Tweens::Scale(gameObject(), Constants::OBJECT_GROW_SCALE, kGrowSeconds).SetOwner(this);
}

// Must run before the save: the save looks at objectNormalScaleTween to learn that the prop is on
// its way to normal size.
void MovableObjectBehaviour::TurnToNormalScale() {
  if (objectGrownScaleTween) objectGrownScaleTween.Kill();
  objectNormalScaleTween =
      engine::Tweens::Scale(gameObject(), Constants::OBJECT_NORMAL_SCALE, kShrinkSeconds).SetOwner(this);
}

// Tells the old place that the prop has gone, so it must run before the prop leaves its parent. A
// hand is found through the collider passed in, a fixture through the prop's own parent; a null
// collider therefore matters only for a hand.
void MovableObjectBehaviour::OnRemoved(engine::Collider2D* otherObjectCollider) {
  auto* own = gameObject()->GetComponent<engine::Collider2D>();
  if (isSettledToHand) {
    auto* hand = otherObjectCollider ? otherObjectCollider->gameObject()->GetComponent<CharacterHandBehaviour>() : nullptr;
    if (hand) hand->OnObjectRemoved(own);
    return;
  }
  engine::SceneObject* parent = gameObject()->parent();
  if (parent && parent->CompareTag(Constants::TAG_OBJECT_UNMOVABLE))
    if (auto* fixture = parent->GetComponent<UnmovableObjectBehaviour>()) fixture->OnObjectRemoved(own);
}

// Copies the prop's present place into its record and stores the whole list. The parent's tag
// decides the saved type and id. A prop with no parent leaves its record unchanged, though the
// list is still stored.
void MovableObjectBehaviour::UpdateObjectAttributesAfterChangesOnParentAndPosition() {
  engine::SceneObject* self = gameObject();
  // Done before the early return, so the shadow shown while carrying goes off even when there is
  // no container to save to.
  if (shadow) shadow->SetActive(false);
  auto* container = SectionsContainerController::Instance;
  if (!container) {
    engine::Log::Warning("no sections container; the place of ", self->Path(), " is not saved");
    return;
  }
  const std::string& id = GenerateMovableObjectId();
  MovableModel* record = nullptr;
  for (MovableModel& m : container->savedMovableObjectModelsList)
    if (m.Id == id) {
      // Points into the container's own list, so the writes below change what is stored at the
      // end.
      record = &m;
      break;
    }
  if (!record) {
    engine::Log::Warning("prop ", self->Path(), " (", id, ") has no saved record; its place is not saved");
  } else if (engine::SceneObject* parent = self->parent()) {
    if (parent->CompareTag(Constants::TAG_LAYER)) {
      auto* layer = parent->GetComponent<LayerController>();
      record->CurrentParentId = layer ? std::optional<std::string>(layer->GenerateLayerId()) : std::nullopt;
      record->CurrentParentType = ParentType::LAYER;
      record->CurrentPosition = self->localPosition();
    } else if (parent->CompareTag(Constants::TAG_OBJECT_CHARACTER)) {
      auto* character = parent->GetComponent<CharacterBehaviour>();
      record->CurrentParentId = character ? std::optional<std::string>(character->GenerateCharacterObjectId()) : std::nullopt;
      record->CurrentParentType = ParentType::CHARACTER;
      record->HandType = placedHandType;
      auto* hand = handPositionObject ? handPositionObject->GetComponent<CharacterHandBehaviour>() : nullptr;
      // While the prop hangs under the character its local position is only a passing one; the
      // hand's slot is where it is about to be put.
      record->CurrentPosition = hand ? hand->handSlotPosition : self->localPosition();
    } else if (parent->CompareTag(Constants::TAG_OBJECT_MOVABLE) || parent->CompareTag(Constants::TAG_OBJECT_MOVING)) {
      // A parent that is itself being carried has the MOVING tag, but its id and type are saved
      // like those of any other prop.
      auto* prop = parent->GetComponent<MovableObjectBehaviour>();
      record->CurrentParentId = prop ? std::optional<std::string>(prop->GenerateMovableObjectId()) : std::nullopt;
      record->CurrentParentType = ParentType::MOVABLE_OBJECT;
      record->CurrentPosition = self->localPosition();
    } else if (parent->CompareTag(Constants::TAG_OBJECT_UNMOVABLE)) {
      auto* fixture = parent->GetComponent<UnmovableObjectBehaviour>();
      record->CurrentParentId = fixture ? std::optional<std::string>(fixture->GenerateUnmovableObjectId()) : std::nullopt;
      record->CurrentParentType = ParentType::UNMOVABLE_OBJECT;
      record->CurrentPosition = self->localPosition();
    } else {
      // A hand: its character was saved as the parent just before; only rotation and scale change.
    }
    record->CurrentRotation = self->localEulerAngles();
    // Saved as it shrinks back from its carried size (a hand or a shelf takes it at
    // once): keep the size it is going to, or it comes back too big after a restart.
    record->CurrentScale = objectNormalScaleTween.IsActive() ? Constants::OBJECT_NORMAL_SCALE : self->localScale();
  }
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(container->savedMovableObjectModelsList);
}

// Puts the prop to rest at once, with no slide, punch or sound. Running tweens are killed first,
// since one left over would move or scale the prop away from the values set here. The position is
// local to the given place; with a null place the prop keeps its parent and the position is local
// to that.
void MovableObjectBehaviour::PutAway(engine::SceneObject* place, engine::Vector3 position) {
  engine::SceneObject* self = gameObject();
  for (engine::Tween* t : {&slideTween_, &objectReleasedTween, &objectGrownScaleTween, &objectNormalScaleTween})
    if (*t) t->Kill();
  if (mRigidbody) mRigidbody->SetBodyType(engine::RigidbodyType2D::Static);
  isHeld = isReleased = isSettledToHand = isCollidedWithHand = false;
  isSettled = true;
  if (place) self->SetParent(place, true);
  self->SetLocalPosition(position);
  self->SetLocalEulerAngles(engine::Vector3::zero());
  self->SetLocalScale(Constants::OBJECT_NORMAL_SCALE);
  if (sonarObjectBehaviour) sonarObjectBehaviour->collidedObject = nullptr;
  SetSortingOrder(defaultSortingOrder);
  SetMaskInteraction();
  self->tag = std::string(Constants::TAG_OBJECT_MOVABLE);
  WakeContacts();
  fallGuard_.Rested(self->position());
  UpdateObjectAttributesAfterChangesOnParentAndPosition();
}

// --- limited-position props ---

void MovableObjectBehaviour::CheckCurrentPositionToMoveLimitedPosition() {
  // Decides where a limited-position prop goes when let go. It is first hung back under
  // defaultParent, then slides to its fixed position if that is near enough and free, and goes
  // home otherwise. isReleased is not set on this path, so the prop does not count as falling.
  engine::SceneObject* self = gameObject();
  SetSortingOrder(Constants::MAXIMUM_SORTING_ORDER);
  if (defaultParent) self->SetParent(defaultParent, true);
  TurnToNormalScale();
  if (movableObjectType == MovableObjectType::STAMP) {
    // A stamp asks its pile for a slot instead of matching a fixed position; no distance is
    // checked here. Without a pile or a slot it goes home.
    auto* pile = self->parent() ? self->parent()->GetComponent<StampsContainerController>() : nullptr;
    engine::SceneObject* slot = pile ? pile->ReturnAvaliableSlotForSelectedStamp(self) : nullptr;
    if (slot) {
      self->SetParent(slot, true);
      movablePositionForLimitedObject = engine::Vector3::zero();
      ChangeColliderActivity(false);
      self->SetLocalEulerAngles(engine::Vector3::zero());
      slideTween_ = engine::Tweens::LocalMove(self, engine::Vector3::zero(), kSnapSeconds)
                        .SetOwner(this)
                        .OnComplete([this, slot] {
                          slideTween_ = {};
                          if (isHeld || gameObject()->parent() != slot) return;  // taken again
                          if (StampsContainerController::Instance)
                            StampsContainerController::Instance->UpdateAffectedBoardTopSrpiteAlpha();
                          OnSettledLimitedObject(false);
                        });
    } else {
      OnResetLimitedObject();
    }
    if (StampsContainerController::Instance) StampsContainerController::Instance->UpdateStampStackSprite();
  } else {
    auto* fixture = self->parent() ? self->parent()->GetComponent<UnmovableObjectBehaviour>() : nullptr;
    const LimitedMovementStruct entry =
        fixture ? fixture->GetLimitedMovementStructForGivenTransform(self) : LimitedMovementStruct{};
    if (!entry.Transform) {
      OnResetLimitedObject();
    } else {
      // Read after the change of parent, so it is in the same space as the fixture's positions.
      const engine::Vector3 here = self->localPosition();
      // Example: with positions (1, 0) and (5, 0), a prop let go at (2, 0) has squared distances 1
      // and 9 and takes the first. At (3, 0) both are 4, and the second is taken.
      movablePositionForLimitedObject = entry.GetPosition(here);
      if (entry.targetParent) targetParentForLimitedObject = entry.targetParent;
      // With two positions, one isSettled flag cannot say which of them is taken, so the fixture
      // is asked about the chosen one.
      const bool free = entry.HasSecondPosition()
                            ? fixture->IsLimitedMovementSlotAvailable(self, movablePositionForLimitedObject)
                            : !entry.isSettled;
      if (engine::Vector3::Distance(here, movablePositionForLimitedObject) <
              Constants::MAXIMUM_DISTANCE_TO_MOVE_LIMITED_POSITION &&
          free) {
        self->SetLocalEulerAngles(engine::Vector3::zero());
        // Marked as taken when the slide starts, not when it ends, so the place does not count as
        // free during the 0.15 s between.
        fixture->SetLimitedMovementStructAvailability(entry, true);
        engine::SceneObject* target = entry.targetParent;
        engine::SceneObject* home = self->parent();
        slideTween_ = engine::Tweens::LocalMove(self, movablePositionForLimitedObject, kSnapSeconds)
                          .SetOwner(this)
                          .OnComplete([this, target, home] {
                            slideTween_ = {};
                            if (isHeld || gameObject()->parent() != home) return;  // taken again
                            // Hung under the target only on arrival, because the slide's goal is
                            // given in the space of the old parent.
                            if (target) gameObject()->SetParent(targetParentForLimitedObject, true);
                            SetTMPColorAccordingToObjectCurrentState(false);
                            if (movableObjectType == MovableObjectType::ALPHABET_CHARACTER &&
                                AlphabetMatchingController::Instance)
                              isWordCompleted = AlphabetMatchingController::Instance->CheckWordCompletion();
                            OnSettledLimitedObject(false);
                          });
      } else {
        OnResetLimitedObject();
      }
    }
  }
  // Cleared in the same call that starts the slide: if it were still set at the end, the callback
  // would take the prop for held again and skip the settling.
  isHeld = false;
  self->tag = std::string(Constants::TAG_OBJECT_MOVABLE);
  WakeContacts();
}

// Sends the prop home in 0.4 s. Pieces, hoops and weeds are told before the slide starts, and the
// rotation as built is taken from the saved record; with no container or no matching record the
// prop keeps its present rotation.
void MovableObjectBehaviour::OnResetLimitedObject() {
  engine::SceneObject* self = gameObject();
  if (Contains(self->name, "Piece")) {
    if (auto* piece = self->GetComponent<PieceBehaviour>()) piece->OnReleased();
  }
  if (self->name == Constants::NAME_HULAHOP)
    if (auto* hoop = self->GetComponent<HulahopBehaviour>()) hoop->OnReleased();
  if (self->name == Constants::NAME_WEED)
    if (auto* weed = self->GetComponent<WeedBehaviour>()) weed->OnReleased();
  if (SectionsContainerController::Instance) {
    const std::string& id = GenerateMovableObjectId();
    for (const MovableModel& m : SectionsContainerController::Instance->savedMovableObjectModelsList)
      if (m.Id == id) self->SetLocalEulerAngles(m.DefaultRotation);
  }
  isHeld = false;
  engine::SceneObject* home = self->parent();
  slideTween_ = engine::Tweens::LocalMove(self, defaultPosition, kHomeSeconds)
                    .SetOwner(this)
                    .OnComplete([this, home] {
                      slideTween_ = {};
                      if (isHeld || gameObject()->parent() != home) return;  // taken again
                      OnSettledLimitedObject(true);
                    });
}

// The common end of both slides: isReset is true for a prop that is back home and false for one on
// its target. Only arrival on the target plays a sound, but both ways end in a save, so going home
// is recorded as well.
void MovableObjectBehaviour::OnSettledLimitedObject(bool isReset) {
  engine::SceneObject* self = gameObject();
  if (movableObjectType == MovableObjectType::SEPERATION_BALL) {
    SetSortingOrder(isReset ? 1 : Constants::SEPERATION_BALL_SORTING_ORDER_TARGET);
  } else if (self->name == Constants::NAME_WEED) {
    // A weed vanishes after either slide; the method still runs on and saves its place.
    self->SetActive(false);
  } else {
    // One below its usual order, so a neighbour with the same default order is drawn over it.
    SetSortingOrder(defaultSortingOrder - 1);
  }
  if (!isReset && onSettledAudio && SoundManager::instance)
    SoundManager::instance->PlayeAlternativeSounds(onSettledAudio, audioSource);
  TurnToNormalScale();
  UpdateObjectAttributesAfterChangesOnParentAndPosition();
}

// Bounces a ball by calling itself at the end of each fall with the height just reached. A start
// above 7.5 counts as 7.5, and each bounce is 1.5 lower than the value passed in: let go at height
// 9, the ball rises 6, 4.5, 3 and 1.5, then makes a last hop of 0.5.
void MovableObjectBehaviour::AnimateRelativeBounce(float mReleasedHeight) {
  if (isHeld) return;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::baskettopu, audioSource);
  AudioManager::Play(audioSource);
  float h = std::min(mReleasedHeight, kBounceCap);
  engine::SceneObject* self = gameObject();
  // The ball is down at each call, first from landing and later from the previous fall, so its
  // present height is the level to return to.
  const float ground = self->position().y;
  // The last hop has no further call at its end, which is what finishes the chain.
  if (h <= kBounceStep) {
    objectReleasedTween = engine::Tweens::MoveY(self, ground + kHopHeight, kHopSeconds)
                              .SetEase(engine::Ease::OutQuad)
                              .SetOwner(this)
                              .OnComplete([this, ground] {
                                objectReleasedTween =
                                    engine::Tweens::MoveY(gameObject(), ground, kHopSeconds).SetOwner(this);
                              });
    return;
  }
  h -= kBounceStep;
  // Time grows with height: a rise of 6 takes 0.6 s, and so does the fall after it. OutQuad slows
  // the ball towards the top, and InQuad speeds it up on the way down.
  objectReleasedTween = engine::Tweens::MoveY(self, ground + h, h * 0.1f)
                            .SetEase(engine::Ease::OutQuad)
                            .SetOwner(this)
                            .OnComplete([this, ground, h] {
                              // Each new leg goes into the same member, so a pick-up can pause
                              // whichever one is running.
                              objectReleasedTween = engine::Tweens::MoveY(gameObject(), ground, h * 0.1f)
                                                        .SetEase(engine::Ease::InQuad)
                                                        .SetOwner(this)
                                                        .OnComplete([this, h] { AnimateRelativeBounce(h); });
                            });
}

// Marks the prop and the props under it as deleted at once, but hides it only after the bin has
// had time to shrink it. The flag comes first so that OnSettled refuses the prop while it is
// shrinking.
engine::Routine MovableObjectBehaviour::DestructWithGarbage(engine::SceneObject* mTransform) {
  if (!mTransform) co_return;
  // The routine is started on the bin and can outlast the prop; after the wait this token tells
  // whether the pointer may still be used.
  std::weak_ptr<const void> objectAlive = mTransform->lifeToken();
  if (auto* collider = mTransform->GetComponent<engine::Collider2D>()) collider->isTrigger = false;
  auto* container = SectionsContainerController::Instance;
  auto markDeleted = [container](MovableObjectBehaviour& prop) {
    prop.isDeleted = true;
    if (!container) return;
    const std::string& id = prop.GenerateMovableObjectId();
    // A persistent record is not marked as deleted, even though the component's own flag has been
    // set.
    for (MovableModel& m : container->savedMovableObjectModelsList)
      if (m.Id == id && !m.IsPersistent) m.IsDeleted = true;
  };
  markDeleted(*this);
  // Props hanging under it vanish with it, so they are saved gone too; a
  // persistent one never goes into the bin, so it is let fall out first.
  for (MovableObjectBehaviour* child : mTransform->GetComponentsInChildren<MovableObjectBehaviour>(true)) {
    if (child == this) continue;
    if (child->isPersistent) {
      // Detached before it is released, or it would stay under the shrinking prop and be hidden
      // together with it.
      child->gameObject()->SetParent(nullptr, true);
      child->OnReleased();
    } else {
      markDeleted(*child);
    }
  }
  co_await engine::WaitSeconds(kGarbageHideSeconds);
  if (!objectAlive.expired()) mTransform->SetActive(false);
  // During the wait the container may have gone or been replaced. The captured pointer is compared
  // before it is used, so the list is stored only if it still belongs to the current container.
  if (container && SectionsContainerController::Instance == container)
    PlayerPrefsUtils::SetMOVABLE_OBJECTS(container->savedMovableObjectModelsList);
}

// --- hand contacts ---

bool MovableObjectBehaviour::IsHandControl(std::string_view name) {
  return name == Constants::NAME_HAND_LEFT || name == Constants::NAME_HAND_RIGHT;
}

bool MovableObjectBehaviour::IsInstrumentControl(std::string_view name) {
  return name == "MarakasDouble" || name == "RhytmBar";
}

// True for the left hand of a character on a basketball playable point when this prop is a
// basketball. IsTakingHand then refuses that hand, which leaves the ball to the right one. The two
// steps up lead from the hand to the character and on to what it hangs under.
bool MovableObjectBehaviour::CheckBasketballCollideWithCharacter(const engine::SceneObject* handTransform) const {
  if (!handTransform || !handTransform->parent() || !handTransform->parent()->parent()) return false;
  return Contains(handTransform->parent()->parent()->name, Constants::NAME_PREFIX_BASKETBALL_PLAYABLE_POINT) &&
         Contains(gameObject()->name, Constants::NAME_PREFIX_BASKETBALL) &&
         handTransform->name == Constants::NAME_HAND_LEFT;
}

// The one test behind enter, stay and exit, so they agree on what counts as a hand. A prop already
// in a hand fails it, and so touching other hands does not turn handPositionObject away from the
// one that holds it.
bool MovableObjectBehaviour::IsTakingHand(const engine::Collider2D& other) const {
  const engine::SceneObject* o = other.gameObject();
  return IsHandControl(o->name) && !isSettledToHand && !IsInstrumentControl(gameObject()->name) && o->parent() &&
         o->parent()->CompareTag(Constants::TAG_OBJECT_CHARACTER) && !CheckBasketballCollideWithCharacter(o);
}

void MovableObjectBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  // A second hand touched does not replace the first on entry; only its stay does.
  if (!isCollidedWithHand && IsTakingHand(other)) {
    isCollidedWithHand = true;
    handPositionObject = other.gameObject();
  }
}

void MovableObjectBehaviour::OnTriggerStay2D(engine::Collider2D& other) {
  // Touching two hands, the prop follows the one reported last.
  if (IsTakingHand(other)) {
    isCollidedWithHand = true;
    handPositionObject = other.gameObject();
  }
}

bool MovableObjectBehaviour::WantsTriggerStay(const engine::Collider2D& other) {
  // Already following this hand, the stay would change nothing; beside two hands, each
  // one's stay changes what the other's answer is, so both keep being told in turn.
  return IsTakingHand(other) && !(isCollidedWithHand && handPositionObject == other.gameObject());
}

// The answer of WantsTriggerStay depends on state that changes when the prop is held, released or
// settled, so those steps call this to have its contacts looked at again.
void MovableObjectBehaviour::WakeContacts() { engine::Physics2D::WakeTriggerStays(*gameObject()); }

void MovableObjectBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  // Leaving one of two hands clears the flag even if the other is still touched; WantsTriggerStay
  // then says yes for the other, and its next stay sets the flag again.
  if (isCollidedWithHand && IsTakingHand(other)) isCollidedWithHand = false;
}

}  // namespace game
