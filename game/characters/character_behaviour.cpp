/*
 * Moves a character between finger, fall and rest, and keeps its pose, held props, scale, drawing
 * order and saved record in step. OnHeld frees it from its parent and makes the body kinematic,
 * Update turns its motion into drag triggers, OnReleased lets it fall, and OnSettled hangs it
 * under what it landed on and saves it. On a character holder, SeatInHolder picks the pose or ride
 * by the holder's name; SetAnimationOnStart makes a similar choice for a character already hanging
 * in one. characterIsHeld and characterIsReleased divide these phases: held, falling, or neither
 * at rest. The props follow the hands' first children, and the rides are handed to the scene's
 * ride controller.
 */
#include "game/characters/character_behaviour.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "engine/tween/tween_system.h"
#include "game/characters/basketball_behaviour.h"
#include "game/characters/character_additional_movements.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/characters/music_seat_controller.h"
#include "game/frontend/tutorial_controller.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/saved/identity.h"
#include "game/saved/player_prefs_utils.h"
#include "game/props/movable_object_behaviour.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"
#include "game/world/layer_controller.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

constexpr float kScaleTweenSeconds = 0.2f;
constexpr float kFloorGuardY = -6.5f;  // a character let go this low is put on the bus road
constexpr float kFloorY = -7.5f;

// Both test and access: gives the component when the object is a character holder, and null for a
// null object, one without the component or a fixture of another type.
UnmovableObjectBehaviour* Holder(engine::SceneObject* o) {
  auto* u = o ? o->GetComponent<UnmovableObjectBehaviour>() : nullptr;
  return u && u->unmovableObjectType == UnmovableObjectType::CHARACTER_HOLDER ? u : nullptr;
}

// A hand holds its prop as child 0. A missing hand and an empty one both give null, so callers
// need no check of their own.
engine::SceneObject* FirstChild(engine::SceneObject* hand) {
  return hand && hand->childCount() > 0 ? hand->GetChild(0) : nullptr;
}

// Hangs somewhere in a room of the row (the bus is in none).
bool InRoom(const engine::SceneObject* o) {
  // The walk starts at the object itself, so a section counts as being in a room. A null object
  // ends the loop at once and gives false, which lets OnHeld pass a parent that may be missing.
  for (; o; o = o->parent())
    if (o->CompareTag(Constants::TAG_SECTION)) return true;
  return false;
}

}  // namespace

void CharacterBehaviour::Start() {
  // Read before any carry raises the order to the maximum; OnSettled puts this value back.
  if (auto* group = gameObject()->GetComponent<engine::SortingGroup>()) restingSortingOrder_ = group->sortingOrder;
  lastPosition = gameObject()->position();
  // Gives the guard a resting place from the start, before the first OnSettled reports one.
  fallGuard_.Rested(lastPosition);
}

void CharacterBehaviour::Update() {
  // The fall is watched from OnReleased until OnSettled or a new pick-up clears the flag; a held
  // or resting character is never moved by the guard.
  if (characterIsReleased) {
    engine::SceneObject* self = gameObject();
    if (std::optional<engine::Vector3> back = fallGuard_.Catch(self->position())) {
      engine::Log::Info("character ", self->Path(), " fell below everything; it falls again from ", back->x, ", ",
                        back->y);
      self->SetPosition(*back);
      // The speed gathered in the long fall is dropped, or the character would shoot down from its
      // new place instead of starting the fall afresh.
      if (characterRigidbody) characterRigidbody->velocity = {0, 0};
    }
  }
  if (!characterIsHeld) return;
  // The check compares this frame's position with the one stored at the end of the previous held
  // frame, so lastPosition may be renewed only after CheckMovingDirection has run.
  currentPosition = gameObject()->position();
  CheckMovingDirection();
  lastPosition = gameObject()->position();
}

const std::string& CharacterBehaviour::GenerateCharacterObjectId() {
  // Formed once and then kept. The saved record is found by this id, so it must stay the same
  // while the character moves from parent to parent.
  if (IsNullOrWhiteSpace(characterObjectId)) characterObjectId = FormObjectId(*gameObject());
  return characterObjectId;
}

// Builds the record for a character that has none yet; default and current values start out equal.
// Position and scale are local, so they mean something only together with the parent named in the
// same record.
CharacterModel CharacterBehaviour::GenerateCharacterModelOnFirstSetUp() {
  engine::SceneObject* self = gameObject();
  CharacterModel m;
  m.Id = GenerateCharacterObjectId();
  m.Name = self->name;
  m.DefaultPosition = m.CurrentPosition = self->localPosition();
  m.CurrentScale = self->localScale();

  engine::SceneObject* parent = self->parent();
  // This type stays when there is no parent or the parent is neither a layer nor a movable prop.
  // The parent id is then filled from the fixture, or left empty if there is none.
  ParentType type = ParentType::UNMOVABLE_OBJECT;
  std::optional<std::string> parentId;
  if (!parent) {
    engine::Log::Warning("character \"", self->Path(), "\" has no parent at first registration; its record names none");
  } else if (parent->CompareTag(Constants::TAG_LAYER)) {
    type = ParentType::LAYER;
    if (auto* layer = parent->GetComponent<LayerController>()) parentId = layer->GenerateLayerId();
  } else if (parent->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
    type = ParentType::MOVABLE_OBJECT;
    if (auto* prop = parent->GetComponent<MovableObjectBehaviour>()) parentId = prop->GenerateMovableObjectId();
  } else if (auto* fixture = parent->GetComponent<UnmovableObjectBehaviour>()) {
    parentId = fixture->GenerateUnmovableObjectId();
  }
  // A parent whose tag matched but whose component is missing ends up here too: the type is
  // already set by the tag, while the id stays empty. The case of no parent at all has been logged
  // above.
  if (parent && !parentId)
    engine::Log::Warning("character \"", self->Path(), "\" hangs under \"", parent->Path(),
                         "\", which has no layer, prop or fixture component; its record names no parent");
  m.DefaultParentType = m.CurrentParentType = type;
  m.DefaultParentId = m.CurrentParentId = parentId;
  return m;
}

// --- animator ---

void CharacterBehaviour::TriggerAnimation(std::string_view triggerName) {
  // These three wrappers hold the null check, so a character without an animator can go through
  // every pose change below and simply shows none.
  if (characterAnimator) characterAnimator->SetTrigger(triggerName);
}
void CharacterBehaviour::ResetAnimation(std::string_view triggerName) {
  if (characterAnimator) characterAnimator->ResetTrigger(triggerName);
}
void CharacterBehaviour::SetBoolAnimation(std::string_view flagName, bool flag) {
  if (characterAnimator) characterAnimator->SetBool(flagName, flag);
}

// --- picking up and carrying ---

void CharacterBehaviour::OnHeld() {
  // The first pick-up ever ends the tutorial. A missing key reads as 0, and once 1 is stored this
  // block is skipped for good.
  if (engine::PlayerPrefs::GetInt(std::string(PrefKeys::BOOL_TUTORIAL_IS_DONE), 0) != 1) {
    TutorialHideSecondHand();
    engine::PlayerPrefs::SetInt(std::string(PrefKeys::BOOL_TUTORIAL_IS_DONE), 1);
  }
  engine::SceneObject* parent = gameObject()->parent();
  // The parent is read here because BringObjectToFront detaches the character further down. The
  // last one is remembered so that CheckAndSetSettleTweenSpeed can still tell that the character
  // came from a bus seat.
  if (parent) lastParentTransform = parent;
  // A slide into the seat that is still running would go on writing the local position and pull
  // the character out of the finger.
  characterSettleTween.Kill();
  SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, false);
  SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_BASKET_PAD, false);
  if (parent) RideStopRelatedAnimation(parent);
  // The world position is taken before the drag offset is added. Picked up from the bus, the
  // character keeps the room position stored earlier, and SeatInHolder uses that to send its props
  // back.
  if (InRoom(parent)) roomRest_ = gameObject()->position();
  // A new carry starts with no direction at all: a dragUp left from an earlier carry
  // would keep firing the still rule and block the up rule for good.
  dragRight = dragLeft = dragDown = dragUp = false;
  // The holder is told while the character still hangs under it, before the detaching in
  // BringObjectToFront.
  if (auto* holder = Holder(parent)) holder->OnCharacterRemoved(gameObject()->GetComponent<engine::Collider2D>());
  BringObjectToFront();
  // The lock belongs to the seat just left; the next one locks the hands again if its pose needs
  // them.
  isLockedHands = false;
  exceptionalLockedObject.clear();
}

void CharacterBehaviour::BringObjectToFront() {
  // Ended, not paused: a bounce left waiting would have nothing to spring back to, and one
  // still running would shake the child in the finger.
  characterPunchTween.Kill();
  engine::SceneObject* self = gameObject();
  self->SetParent(nullptr, true);
  if (auto* drag = DragAndDropWithMultipleTouch::Instance) self->SetPosition(self->position() + drag->dragDropOffset);
  TurnToGrowScale();
  // In a finger it is drawn over the whole room, as a carried prop is, until it rests.
  SetSortingOrder(Constants::MAXIMUM_SORTING_ORDER);
  characterIsHeld = true;
  // Caught while falling: the sensor must not settle it out of the finger.
  characterIsReleased = false;
  WakeContacts();
  // A kinematic body is not pulled by gravity, so the finger alone decides where the character is.
  // OnReleased makes it dynamic again.
  if (characterRigidbody) characterRigidbody->SetBodyType(engine::RigidbodyType2D::Kinematic);
}

void CharacterBehaviour::SetSortingOrder(int order) {
  if (auto* group = gameObject()->GetComponent<engine::SortingGroup>()) group->sortingOrder = order;
}

void CharacterBehaviour::TurnToGrowScale() {
  // Growing and shrinking write the same scale, so whichever starts also ends the other; two
  // running at once would leave the size to chance.
  characterGrowScaleTween = engine::Tweens::Scale(gameObject(), Constants::CHARACTER_GROW_SCALE, kScaleTweenSeconds);
  characterBusScaleTween.Kill();
  characterNormalScaleTween.Kill();
}

void CharacterBehaviour::TurnToNormalScale() {
  engine::SceneObject* parent = gameObject()->parent();
  // The size depends on the parent at the time of the call. OnReleased calls this with the
  // character detached, which gives the normal scale; OnSettled calls it again after setting the
  // parent, so a bus seat gets its own. restingScale_ keeps the goal for a save made during the
  // easing.
  if (parent && Contains(parent->name, Constants::NAME_PREFIX_BUS_SEAT)) {
    restingScale_ = Constants::CHARACTER_INTO_BUS_SCALE;
    characterBusScaleTween = engine::Tweens::Scale(gameObject(), restingScale_, kScaleTweenSeconds);
  } else {
    restingScale_ = Constants::CHARACTER_NORMAL_SCALE;
    characterNormalScaleTween = engine::Tweens::Scale(gameObject(), restingScale_, kScaleTweenSeconds);
  }
  characterGrowScaleTween.Kill();
}

void CharacterBehaviour::CheckMovingDirection() {
  // A dead band per frame and axis. With an offset of 0.1, a step from y 2.0 to 2.15 counts as up,
  // since 2.15 is above 2.1, while a step to 2.05 changes nothing.
  const float offset = positionControlOffset;
  const engine::Vector3 d = currentPosition - lastPosition;
  // Squared lengths are compared to spare the root: the limit is a step of about 0.00001 units,
  // which amounts to standing still. A drag pose under way ends here, and the cleared flags let
  // the next move start one again.
  if (d.x * d.x + d.y * d.y + d.z * d.z < 9.9999994e-11f) {
    if (IsDragging()) {
      TriggerAnimation(Constants::TRIGGER_DRAG_END);
      dragRight = dragLeft = dragDown = false;
    }
    return;
  }
  // At most one branch runs per frame, and the order decides. Up counts only as the end of a
  // downward drag. With an offset of 0.1 and no flag set, a step of 0.2 right and 0.2 down takes
  // the down branch, and from then on dragDown blocks both side branches until it is cleared.
  if (currentPosition.y > lastPosition.y + offset && !dragUp && dragDown) {
    TriggerAnimation(Constants::TRIGGER_DRAG_END);
    ResetAnimation(Constants::TRIGGER_DRAG_SIDE_DOWN);
    dragDown = false;
    dragUp = true;
  } else if (currentPosition.y < lastPosition.y - offset && !dragDown && !dragLeft && !dragRight) {
    ResetAnimation(Constants::TRIGGER_DRAG_END);
    dragDown = true;
    TriggerAnimation(Constants::TRIGGER_DRAG_SIDE_DOWN);
  } else if (currentPosition.x > lastPosition.x + offset && !dragRight && !dragDown) {
    dragRight = true;
    ResetAnimation(Constants::TRIGGER_DRAG_END);
    TriggerAnimation(Constants::TRIGGER_DRAG_SIDE_RIGHT);
  } else if (currentPosition.x < lastPosition.x - offset && !dragLeft && !dragDown) {
    dragLeft = true;
    ResetAnimation(Constants::TRIGGER_DRAG_END);
    TriggerAnimation(Constants::TRIGGER_DRAG_SIDE_LEFT);
  }
}

void CharacterBehaviour::OnCharacterCollidedWithHolder(engine::Collider2D* /*otherObjectCollider*/) {
  // The half sit needs a recorded holder; the collider passed in is not used. SeatInHolder
  // completes the pose with the second part if the character is let go there.
  if (!collidedCharacterHolder) return;
  TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_1);
  SetBoolAnimation(Constants::BOOL_IS_COLLIDE_WITH_HOLDER, true);
}

void CharacterBehaviour::OnCharacterExitFromHolder(engine::Collider2D* otherObjectCollider) {
  // After release the holder must stay recorded even if the contact ends, because SeatInHolder
  // reads the seat's settle position from it.
  if (characterIsReleased || !collidedCharacterHolder || !otherObjectCollider) return;
  // Holders may lie close together: leaving one of them must not end the half sit over the one
  // that is recorded.
  if (collidedCharacterHolder != otherObjectCollider->gameObject()) return;
  collidedCharacterHolder = nullptr;
  SetBoolAnimation(Constants::BOOL_IS_COLLIDE_WITH_HOLDER, false);
}

// --- letting go and coming to rest ---

void CharacterBehaviour::WakeContacts() { engine::Physics2D::WakeTriggerStays(*gameObject()); }

void CharacterBehaviour::OnReleased() {
  characterIsHeld = false;
  // Starts the fall watch in Update and keeps OnCharacterExitFromHolder from forgetting the seat
  // below.
  characterIsReleased = true;
  WakeContacts();
  if (characterRigidbody) {
    characterRigidbody->SetBodyType(engine::RigidbodyType2D::Dynamic);
    // Without this the character could tumble on its way down and land at a slant.
    characterRigidbody->freezeRotation = true;
    characterRigidbody->gravityScale = Constants::DYNAMIC_RIGIDBODY_GRAVITY_SCALE;
  }
  engine::SceneObject* self = gameObject();
  // Measured at the collider's centre, not at the object's origin. A centre at -6.8 is below the
  // limit of -6.5, so the object is set to y -7.5 with its x kept and z at 0; a centre at -6.4
  // falls from where it is.
  if (auto* collider = self->GetComponent<engine::Collider2D>(); collider && collider->bounds().center.y <= kFloorGuardY)
    self->SetPosition({self->position().x, kFloorY, 0});
  // With no parent yet this eases to the normal scale; OnSettled chooses again once the parent is
  // known.
  TurnToNormalScale();
  TriggerAnimation(Constants::TRIGGER_DRAG_END);
}

// Ends a carry or a fall on the object given. The parent has to be set before the scale, the seat
// and the save, since each of them reads it.
void CharacterBehaviour::OnSettled(engine::SceneObject* settledTransform) {
  characterIsHeld = false;
  characterIsReleased = false;
  WakeContacts();
  if (characterRigidbody) characterRigidbody->SetBodyType(engine::RigidbodyType2D::Static);
  if (!settledTransform) {
    engine::Log::Warning("character \"", gameObject()->Path(), "\" was settled on nothing; it stays where it is");
    // By now the body is static and the fall watch is off, but parent, drawing order and record
    // are left as they were.
    return;
  }
  gameObject()->SetParent(settledTransform, true);
  SetSortingOrder(restingSortingOrder_);
  fallGuard_.Rested(gameObject()->position());
  // Must come before SeatInHolder, which starts its slide at this speed.
  CheckAndSetSettleTweenSpeed();
  TurnToNormalScale();
  if (Holder(settledTransform)) {
    SeatInHolder(settledTransform);
  } else {
    // Fallen past a taken seat: the hover's half sit ends here, or it would stay
    // half-sitting on the floor.
    SetBoolAnimation(Constants::BOOL_IS_COLLIDE_WITH_HOLDER, false);
    if (settledTransform->CompareTag(Constants::TAG_LAYER)) CharacterPunchTween();
  }
  // Saves the new parent at once, with the position of this moment. When a slide into the seat is
  // running, its completion saves again with the final position.
  UpdateCharacterAttributesAfterChangesOnParentAndPosition();
}

// The first name that matches wins, so the order of the branches matters. The caller must already
// have found a character holder in `holder`, because its component is used below without a check.
// A book seat reached without a book falls through to the later tests, normally to the plain sit
// at the end; OnObjectHeld starts the reading if a book comes later.
void CharacterBehaviour::SeatInHolder(engine::SceneObject* holder) {
  const std::string& name = holder->name;
  auto lockAndRelease = [this] {
    isLockedHands = true;
    ReleaseHeldObjects(HandType::BOTH);
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
  };
  if (Contains(name, Constants::NAME_PREFIX_BASKETBALL_PLAYABLE_POINT)) {
    // The ball is looked up before the hands are emptied, so that it can be named as the one prop
    // to keep. With no ball the character just takes its stance, and OnObjectHeld starts the throw
    // when a ball arrives.
    engine::SceneObject* ball = CheckInteractableObjectSettledOnHand(Constants::NAME_PREFIX_BASKETBALL);
    isLockedHands = true;
    ReleaseHeldObjects(HandType::BOTH, ball);
    exceptionalLockedObject = std::string(Constants::NAME_PREFIX_BASKETBALL);
    if (ball) {
      ShootBasketball(ball);
    } else {
      SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_BASKET_PAD, true);
      TriggerAnimation(Constants::TRIGGER_BASKET_PART_1);
    }
  } else if (Contains(name, Constants::NAME_PREFIX_CHARACTER_HOLDER_BOOK) && hasBook) {
    ReadBook();
  } else if (Contains(name, Constants::NAME_PREFIX_STADIUM_SIT_AREA)) {
    lockAndRelease();
    TriggerAnimation(Constants::TRIGGER_SITDOWN_ON_STADIUM);
  } else if (Contains(name, Constants::NAME_CUSHION)) {
    // The cushion neither locks the hands nor empties them, unlike the seats around it, so a prop
    // may be kept while sitting here.
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_ON_CUSHION);
  } else if (name == Constants::NAME_PREFIX_BALANCE_BOARD) {
    lockAndRelease();
    TriggerAnimation(Constants::TRIGGER_BALANCE_BOARD);
    RideStartBalanceBoardMovement(holder);
  } else if (name == Constants::NAME_PREFIX_SWING_CORD) {
    lockAndRelease();
    RideAnimateSwing(holder);
  } else if (name == Constants::NAME_PREFIX_SLIDES_BACK_LAYER) {
    lockAndRelease();
    TriggerAnimation(Constants::TRIGGER_SLIDES);
    RideStartSlidesMovement(holder);
  } else if (Contains(name, Constants::NAME_PREFIX_SEESAW_SLOT)) {
    lockAndRelease();
    // The slot's parent is passed, not the slot: a cycle looks at both seats of the plank.
    RideAnimateSeeSaw(holder->parent());
    // No rotation of its own within the slot, so the rider leans exactly as the plank does.
    gameObject()->SetLocalEulerAngles({0, 0, 0});
  } else {
    // A bus seat is reached through its container or straight from the sensor; either
    // way it drops the props and locks the hands, as a restart finds it.
    if (holder->parent() && Contains(holder->parent()->name, Constants::NAME_PREFIX_BUS_SEAT_CONTAINER)) {
      isLockedHands = true;
      // Let go here they would land in the bus or in the dark under the rooms.
      if (roomRest_ && (FirstChild(rightHand) || FirstChild(leftHand)))
        engine::Log::Info("the props of \"", gameObject()->Path(), "\" go back to the room it came from");
      // Empties both hands with no exception. If the character was never picked up in a room,
      // roomRest_ is empty and the props drop where they are.
      DropHeldObjects(nullptr, roomRest_);
    }
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_2);
  }

  // A music seat has gone through one of the poses above first; the instrument's own trigger is
  // added on top of it.
  engine::SceneObject* parent = gameObject()->parent();
  if (parent && Contains(parent->name, Constants::NAME_POSTFIX_MUSIC_SEAT))
    InstrumentCheckAndTriggerAnimation(name, holder->GetComponent<MusicSeatController>());
  Holder(holder)->OnCharacterPlaced(gameObject()->GetComponent<engine::Collider2D>());

  // The rides place the character themselves.
  if (name == Constants::NAME_PREFIX_BALANCE_BOARD || name == Constants::NAME_PREFIX_SLIDES_BACK_LAYER ||
      name == Constants::NAME_PREFIX_SEESAW_SLOT)
    return;
  // The target comes from the holder recorded during the hover, not from the argument. Without one
  // no slide starts, yet OnSettled still saves the character under its new parent.
  auto* seat = collidedCharacterHolder ? collidedCharacterHolder->GetComponent<UnmovableObjectBehaviour>() : nullptr;
  if (!seat) {
    engine::Log::Warning("character \"", gameObject()->Path(), "\" seated in \"", holder->Path(),
                         "\" without a holder under it; it stays where it was let go");
    return;
  }
  // One slide at a time: an earlier one still running would pull towards the old seat.
  characterSettleTween.Kill();
  // Speed-based, so the number is units per second and the time follows from the distance: 5 units
  // at speed 50 take 0.1 seconds. The target is in the parent's space, which is why the parent has
  // to be set first.
  characterSettleTween = engine::Tweens::LocalMove(gameObject(), seat->characterSettlePosition, settleTweenSpeed)
                             .SetSpeedBased()
                             .SetOwner(this)
                             .OnComplete([this] {
                               // Saved before the bounce starts; afterwards the position would be
                               // that of a moment within the bounce.
                               UpdateCharacterAttributesAfterChangesOnParentAndPosition();
                               CharacterPunchTween();
                             });
}

void CharacterBehaviour::CheckAndSetSettleTweenSpeed() {
  // Counts both for a character landing on a bus seat and for one that was last taken from one. In
  // other cases the speed is left as it is.
  if ((collidedCharacterHolder && Contains(collidedCharacterHolder->name, Constants::NAME_PREFIX_BUS_SEAT)) ||
      (lastParentTransform && Contains(lastParentTransform->name, Constants::NAME_PREFIX_BUS_SEAT)))
    settleTweenSpeed = 50;
}

void CharacterBehaviour::CharacterPunchTween() {
  characterPunchTween.Kill();  // two bounces at once would each spring back to a different place
  // A hop of one unit that springs back to the starting position within 0.2 seconds, so the
  // character must already be where it is to stay.
  characterPunchTween = engine::Tweens::PunchPosition(gameObject(), {0, 1, 0}, 0.2f, 10, 1.0f);
}

void CharacterBehaviour::ReleaseHeldObjects(HandType /*handType*/, engine::SceneObject* exceptionalObjectThatWillNotReleased) {
  // Both hands are emptied whichever type is passed; the exception alone decides what stays. With
  // no room position the props fall from where they are held.
  DropHeldObjects(exceptionalObjectThatWillNotReleased, std::nullopt);
}

void CharacterBehaviour::DropHeldObjects(engine::SceneObject* exceptionalObject, std::optional<engine::Vector3> roomRest) {
  // Place and scale of the character are the base for moving the props back to the room; the scale
  // may still be easing at this point, so its value of the moment is used.
  const engine::Vector3 at = gameObject()->position();
  const float scale = gameObject()->localScale().x;
  for (engine::SceneObject* hand : {rightHand, leftHand}) {
    engine::SceneObject* prop = FirstChild(hand);
    if (!prop || prop == exceptionalObject) continue;
    auto* m = prop->GetComponent<MovableObjectBehaviour>();
    prop->SetParent(nullptr, true);
    // The scale is a divisor below, so a character shrunk to zero drops its props in place
    // instead.
    if (roomRest && scale > 0) {
      // Example: room rest (4, 1), character at (0, -7) with scale 0.5, prop at (0.5, -6.5). The
      // offset (0.5, 0.5) divided by 0.5 is (1, 1), so the prop goes to (5, 2).
      engine::Vector3 back = *roomRest + (prop->position() - at) / scale;  // its place at full size
      back.z = 0;
      prop->SetPosition(back);
    }
    // Upright, as a prop a finger lets go falls: at the hand's slant its sensor would
    // miss the floor it lands on, and it would never settle.
    prop->SetLocalEulerAngles({0, 0, 0});
    if (!m) {
      engine::Log::Warning("prop \"", prop->name, "\" in a hand of \"", gameObject()->Path(),
                           "\" has no MovableObjectBehaviour; dropped where it is");
      // Such a prop has already been detached and set upright, but with no component there is
      // nothing that could let it fall or settle.
      continue;
    }
    m->isSettledToHand = false;
    m->WakeContacts();
    // A dropped book must also leave the character's own record, or hasBook would still be true at
    // the next book seat.
    ForgetBookLeaving(prop);
    if (roomRest)
      m->StartCoroutine(m->OnReleasedNextFrame());
    else
      m->OnReleased();
  }
}

void CharacterBehaviour::ForgetBookLeaving(const engine::SceneObject* prop) {
  // Other props, and a book that is not the recorded one, leave the reading state untouched.
  if (!prop || prop != bookOnHand) return;
  // A book the child no longer holds must not be hidden by a later ReadBook: it would
  // vanish from wherever it was put. A book still in the other hand takes its place.
  bookOnHand = nullptr;
  // The leaving prop is skipped by name of object, since it may still hang in the hand while this
  // runs.
  for (engine::SceneObject* hand : {rightHand, leftHand})
    if (engine::SceneObject* other = FirstChild(hand);
        other && other != prop && Contains(other->name, Constants::NAME_PREFIX_READING_BOOK))
      bookOnHand = other;
  // Derived from the pointer, so the flag and the book cannot disagree after a drop.
  hasBook = bookOnHand != nullptr;
}

engine::SceneObject* CharacterBehaviour::CheckInteractableObjectSettledOnHand(std::string_view prefix) const {
  // The right hand is looked at first and wins if both hold a match. The prefix may stand anywhere
  // in the prop's name.
  for (engine::SceneObject* hand : {rightHand, leftHand})
    if (engine::SceneObject* prop = FirstChild(hand); prop && Contains(prop->name, prefix)) return prop;
  return nullptr;
}

// Copies the character's present place into its record and writes the whole list. It needs the
// sections container, which owns the records, and should run after the parent has changed, because
// the stored position is relative to it.
void CharacterBehaviour::UpdateCharacterAttributesAfterChangesOnParentAndPosition() {
  auto* container = SectionsContainerController::Instance;
  if (!container) {
    engine::Log::Warning("character \"", gameObject()->Path(), "\" settled with no sections container; not saved");
    return;
  }
  engine::SceneObject* self = gameObject();
  const std::string& id = GenerateCharacterObjectId();
  for (CharacterModel& record : container->savedCharacterObjectModelsList) {
    // If no record has this id, none is changed and the list is written as it was.
    if (record.Id != id) continue;
    record.CurrentPosition = self->localPosition();
    // Id and type are replaced together, and only when the parent has the component its tag
    // promises; otherwise the record keeps the pair it had, so the two always describe one parent.
    if (engine::SceneObject* parent = self->parent()) {
      if (parent->CompareTag(Constants::TAG_LAYER)) {
        if (auto* layer = parent->GetComponent<LayerController>()) {
          record.CurrentParentId = layer->GenerateLayerId();
          record.CurrentParentType = ParentType::LAYER;
        }
      } else if (parent->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
        if (auto* prop = parent->GetComponent<MovableObjectBehaviour>()) {
          record.CurrentParentId = prop->GenerateMovableObjectId();
          record.CurrentParentType = ParentType::MOVABLE_OBJECT;
        }
      } else if (parent->CompareTag(Constants::TAG_OBJECT_UNMOVABLE)) {
        if (auto* fixture = parent->GetComponent<UnmovableObjectBehaviour>()) {
          record.CurrentParentId = fixture->GenerateUnmovableObjectId();
          record.CurrentParentType = ParentType::UNMOVABLE_OBJECT;
        }
      }
    }
    // A save often comes while the scale still eases towards its resting value; the
    // record keeps where it is going, or the child would come back a little too big.
    const bool easing = characterNormalScaleTween.IsActive() || characterBusScaleTween.IsActive();
    record.CurrentScale = easing ? restingScale_ : self->localScale();
    break;
  }
  PlayerPrefsUtils::SetCHARACTER_OBJECTS(container->savedCharacterObjectModelsList);
}

// --- poses ---

void CharacterBehaviour::SetAnimationOnStart() {
  // Runs for every character, seated or not; the rest of the method concerns those that hang in a
  // character holder.
  UpdateCharacterHandPositions();
  engine::SceneObject* parent = gameObject()->parent();
  if (!parent || !Contains(parent->tag, Constants::TAG_OBJECT_UNMOVABLE) || !Holder(parent)) return;
  const std::string& name = parent->name;
  if (Contains(name, Constants::NAME_PREFIX_BASKETBALL_PLAYABLE_POINT)) {
    // A restored character got no hover and no OnSettled, so each branch sets by hand the locks
    // and flags its pose depends on.
    isLockedHands = true;
    exceptionalLockedObject = std::string(Constants::NAME_PREFIX_BASKETBALL);
    TriggerAnimation(Constants::TRIGGER_BASKET_PART_1);
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_BASKET_PAD, true);
    if (engine::SceneObject* ball = CheckInteractableObjectSettledOnHand(Constants::NAME_PREFIX_BASKETBALL))
      BasketballThrow(ball, 0.5f, parent->GetSiblingIndex());
  } else if (engine::SceneObject* book = CheckInteractableObjectSettledOnHand(Constants::NAME_PREFIX_READING_BOOK);
             Contains(name, Constants::NAME_PREFIX_CHARACTER_HOLDER_BOOK) && book) {
    // Both parts are triggered together: the first normally comes from hovering over the seat,
    // which did not happen here.
    TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_1);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_2);
    SetBoolAnimation(Constants::BOOL_READING_BOOK, true);
    hasBook = true;
    isLockedHands = true;
    // Has to be set before SetReadingBookSprite, which takes the picture from this book. The book
    // itself is hidden, as in ReadBook, while the open one is shown.
    bookOnHand = book;
    book->SetActive(false);
    SetReadingBookSprite();
  } else if (Contains(name, Constants::NAME_PREFIX_STADIUM_SIT_AREA)) {
    SetBoolAnimation(Constants::BOOL_IS_COLLIDE_WITH_HOLDER, true);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_1);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_ON_STADIUM);
    isLockedHands = true;
  } else if (Contains(name, Constants::NAME_CUSHION)) {
    SetBoolAnimation(Constants::BOOL_IS_COLLIDE_WITH_HOLDER, false);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_1);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_ON_CUSHION);
  } else if (name == Constants::NAME_PREFIX_BALANCE_BOARD) {
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    TriggerAnimation(Constants::TRIGGER_BALANCE_BOARD);
    isLockedHands = true;
    // The ride is started anew from where the character was restored; the controller keeps no
    // progress of its own in the call.
    RideStartBalanceBoardMovement(parent);
  } else if (name == Constants::NAME_PREFIX_SWING_CORD) {
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    isLockedHands = true;
    RideAnimateSwing(parent);
  } else if (name == Constants::NAME_PREFIX_SLIDES_BACK_LAYER) {
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    TriggerAnimation(Constants::TRIGGER_SLIDES);
    isLockedHands = true;
    RideStartSlidesMovement(parent);
  } else if (Contains(name, Constants::NAME_PREFIX_SEESAW_SLOT)) {
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    isLockedHands = true;
    RideAnimateSeeSaw(parent->parent());
    // Upright and at full size in the slot's space, whatever rotation or scale the character was
    // restored with.
    gameObject()->SetLocalEulerAngles({0, 0, 0});
    gameObject()->SetLocalScale({1, 1, 1});
  } else {
    TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_1);
    TriggerAnimation(Constants::TRIGGER_SITDOWN_PART_2);
    SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, true);
    if (parent->parent() && Contains(parent->parent()->name, Constants::NAME_PREFIX_BUS_SEAT_CONTAINER)) isLockedHands = true;
  }
  if (Contains(name, Constants::NAME_POSTFIX_MUSIC_SEAT)) {
    // OnCharacterPlaced is not called on this path, so the seat is told about its instrument
    // directly.
    if (auto* seat = parent->GetComponent<UnmovableObjectBehaviour>()) seat->SetMusicSeatInstrumentState(false, gameObject());
    InstrumentCheckAndTriggerAnimation(name, parent->GetComponent<MusicSeatController>());
  }
}

void CharacterBehaviour::UpdateCharacterHandPositions() {
  // Each hand's pose follows from whether it holds something. A missing hand or one without the
  // component is passed over, and the other is still handled.
  if (auto* left = leftHand ? leftHand->GetComponent<CharacterHandBehaviour>() : nullptr) {
    if (left->HasObject())
      left->TriggerLeftHandAnimation();
    else
      left->StopLefHandAnimation();
  }
  if (auto* right = rightHand ? rightHand->GetComponent<CharacterHandBehaviour>() : nullptr) {
    if (right->HasObject())
      right->TriggerRightHandAnimation();
    else
      right->StopRightHandAnimation();
  }
}

void CharacterBehaviour::OnObjectHeld(engine::Collider2D* otherObjectCollider, HandType /*handType*/) {
  engine::SceneObject* prop = otherObjectCollider ? otherObjectCollider->gameObject() : nullptr;
  if (!prop) return;
  engine::SceneObject* parent = gameObject()->parent();
  if (prop->name == Constants::NAME_PREFIX_BASKETBALL) {
    // Away from a playing point the ball simply stays in the hand; SeatInHolder finds it there if
    // the character is seated at one later.
    if (parent && Contains(parent->name, Constants::NAME_PREFIX_BASKETBALL_PLAYABLE_POINT)) ShootBasketball(prop);
  } else if (Contains(prop->name, Constants::NAME_PREFIX_READING_BOOK)) {
    // Recorded wherever the character is, so that a later book seat can start the reading; if it
    // already sits in one, reading starts now.
    hasBook = true;
    bookOnHand = prop;
    if (parent && Contains(parent->name, Constants::NAME_PREFIX_CHARACTER_HOLDER_BOOK)) ReadBook();
  }
}

void CharacterBehaviour::OnObjectReleased(engine::Collider2D* otherObjectCollider, HandType /*handType*/) {
  engine::SceneObject* prop = otherObjectCollider ? otherObjectCollider->gameObject() : nullptr;
  // ReadBook locked the hands for the book, so a book leaving frees them again.
  if (prop && Contains(prop->name, Constants::NAME_PREFIX_READING_BOOK)) isLockedHands = false;
  ForgetBookLeaving(prop);
}

void CharacterBehaviour::ReadBook() {
  isLockedHands = true;
  // The book is the exception, so it stays in its hand and only the other hand is emptied. With no
  // book recorded both hands are emptied.
  ReleaseHeldObjects(HandType::BOTH, bookOnHand);
  SetBoolAnimation(Constants::BOOL_READING_BOOK, true);
  if (bookOnHand) bookOnHand->SetActive(false);
  SetReadingBookSprite();
}

void CharacterBehaviour::SetReadingBookSprite() {
  auto* open = readingBookSpriteObject ? readingBookSpriteObject->GetComponent<engine::SpriteRenderer>() : nullptr;
  // The picture is the book's child 1, so a book needs at least two children; with fewer, the
  // warning below is logged and the open book keeps the sprite it had.
  engine::SceneObject* picture = bookOnHand && bookOnHand->childCount() > 1 ? bookOnHand->GetChild(1) : nullptr;
  auto* from = picture ? picture->GetComponent<engine::SpriteRenderer>() : nullptr;
  if (!open || !from) {
    engine::Log::Warning("character \"", gameObject()->Path(), "\" reads, but its open book or the book's picture has no sprite renderer");
    return;
  }
  open->sprite = from->sprite;
}

void CharacterBehaviour::StopReadingBookAnimation() { SetBoolAnimation(Constants::BOOL_READING_BOOK, false); }

void CharacterBehaviour::SetReadingSpriteNull() {
  if (auto* open = readingBookSpriteObject ? readingBookSpriteObject->GetComponent<engine::SpriteRenderer>() : nullptr)
    open->sprite = {};
}

void CharacterBehaviour::ShootBasketball(engine::SceneObject* basketball) {
  // The ball is moved to its place in the hand before the throw starts from there.
  SetBasketballPosition();
  SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_BASKET_PAD, true);
  SetBoolAnimation(Constants::BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL, true);
  TriggerAnimation(Constants::TRIGGER_BASKET_PART_1);
  engine::SceneObject* parent = gameObject()->parent();
  // The playing point's index among its siblings tells the throw which spot it is made from, so
  // reordering the points in the scene changes the throws. Without a parent spot 0 is used.
  BasketballThrow(basketball, 0.5f, parent ? parent->GetSiblingIndex() : 0);
}

void CharacterBehaviour::SetBasketballPosition() {
  // The coordinates are in the hand's space, and the depth is kept as it was.
  auto place = [](engine::SceneObject* ball, float x, float y) {
    ball->SetLocalPosition({x, y, ball->localPosition().z});
  };
  // The left hand is checked first and one ball at most is placed. The two hands need different
  // offsets, so the numbers are not interchangeable.
  if (engine::SceneObject* ball = FirstChild(leftHand); ball && ball->name == Constants::NAME_PREFIX_BASKETBALL)
    place(ball, 3, -0.4f);
  else if (engine::SceneObject* ball2 = FirstChild(rightHand); ball2 && ball2->name == Constants::NAME_PREFIX_BASKETBALL)
    place(ball2, -0.4f, -0.5f);
}

void CharacterBehaviour::TriggerBasketHandAnimation() { SetBoolAnimation(Constants::BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL, true); }
void CharacterBehaviour::StopBasketHandAnimation() { SetBoolAnimation(Constants::BOOL_HAND_IS_COLLIDE_WITH_BASKET_BALL, false); }

void CharacterBehaviour::InstrumentCheckAndTriggerAnimation(std::string_view holderObjectName,
                                                            MusicSeatController* musicSeatController) {
  // Locks and empties the hands before any name is compared, so this holds for a seat that matches
  // no instrument too.
  isLockedHands = true;
  ReleaseHeldObjects(HandType::BOTH);
  static constexpr std::pair<std::string_view, std::string_view> kSeats[] = {
      {Constants::NAME_SEAT_GUITAR, Constants::TRIGGER_GUITAR},
      {Constants::NAME_SEAT_VIOLIN, Constants::TRIGGER_VIOLIN},
      {Constants::NAME_SEAT_FLUT, Constants::TRIGGER_FLUT},
      {Constants::NAME_SEAT_MARAKAS, Constants::TRIGGER_MARAKAS},
      {Constants::NAME_SEAT_RHYTHM_BAR, Constants::TRIGGER_RHYTHM_BAR},
      {Constants::NAME_SEAT_BATERI, Constants::TRIGGER_BATERI},
  };
  // The names must match exactly here, unlike the prefix tests elsewhere. An unknown name sets no
  // trigger, but the seat's sound below is still started.
  for (const auto& [seat, trigger] : kSeats)
    if (holderObjectName == seat) TriggerAnimation(trigger);
  if (musicSeatController) musicSeatController->PlaySeatSound();
}

void CharacterBehaviour::BasketballThrow(engine::SceneObject* ball, float timeOut, int spotIndex) {
  auto* basketball = ball ? ball->GetComponent<BasketballBehaviour>() : nullptr;
  if (!basketball) {
    engine::Log::Warning("character "", gameObject()->Path(), "" holds a ball without a BasketballBehaviour; no throw");
    return;
  }
  // The ball's component supplies the routine, but it is started on the character, which is also
  // passed in as the thrower.
  StartCoroutine(basketball->Throw(timeOut, spotIndex, this));
}

void CharacterBehaviour::TriggerHulahopAnimation() {
  hasHulahop = true;
  TriggerAnimation(Constants::TRIGGER_HULOHOP);
}

void CharacterBehaviour::TriggerHulahopEndAnimation() {
  hasHulahop = false;
  TriggerAnimation(Constants::TRIGGER_HULOHOP_END);
}

// --- the tutorial and the rides ---

namespace {
// `ride` must not be null, since its path is read for the warning. Without a controller the caller
// gets null and skips the ride, while the pose already set remains.
CharacterAdditionalMovements* Rides(const engine::SceneObject* ride) {
  if (!CharacterAdditionalMovements::Instance)
    engine::Log::Warning("\"", ride->Path(), "\" is a ride, but the scene has no ride controller");
  return CharacterAdditionalMovements::Instance;
}
}  // namespace

void CharacterBehaviour::TutorialHideSecondHand() {
  if (TutorialController::Instance) TutorialController::Instance->SetStateTutorialSecondAnim(false);
}

void CharacterBehaviour::RideStopRelatedAnimation(engine::SceneObject* parent) {
  // Every parent, not only rides: the routine also stands the child upright.
  if (CharacterAdditionalMovements::Instance)
    StartCoroutine(CharacterAdditionalMovements::Instance->StopRelatedAnimation(this, parent));
}

void CharacterBehaviour::RideAnimateSwing(engine::SceneObject* swingCord) {
  if (auto* rides = Rides(swingCord)) rides->AnimateRelatedSwing(swingCord);
}

void CharacterBehaviour::RideAnimateSeeSaw(engine::SceneObject* seesaw) {
  // The argument is a slot's parent, which may be missing; this has to be checked before Rides
  // reads its path.
  if (!seesaw) return;
  if (auto* rides = Rides(seesaw)) rides->AnimateRelatedSeeSaw(seesaw);
}

void CharacterBehaviour::RideStartSlidesMovement(engine::SceneObject* slides) {
  if (auto* rides = Rides(slides)) rides->StartSlidesMovement(slides, this);
}

void CharacterBehaviour::RideStartBalanceBoardMovement(engine::SceneObject* board) {
  if (auto* rides = Rides(board)) rides->StartBalanceBoardMovement(board, this);
}

}  // namespace game
