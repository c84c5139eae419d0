#pragma once
// A child character: picked up, carried, let go, seated in holders and bus
// seats, holding props in its two hands. Tagged "TAG_OBJECT_CHARACTER".

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/helpers/constants.h"
#include "game/helpers/fall_guard.h"
#include "game/models/character_model.h"

namespace engine {
class Animator;
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class SceneObject;
}  // namespace engine

namespace game {

class MusicSeatController;

class CharacterBehaviour : public engine::ComponentBase<CharacterBehaviour> {
 public:
  static constexpr const char* kTypeName = "CharacterBehaviour";
  // How far a hand (and what it holds) can be from the middle, in any pose at normal
  // scale: an arm's length (0.88) beyond a shoulder 0.4 out.
  static constexpr float kHandReach = 1.28f;

  engine::Animator* characterAnimator = nullptr;  // every pose parameter is set here; null: none
  engine::Rigidbody2D* characterRigidbody = nullptr;
  bool characterIsHeld = false;      // from OnHeld until let go or settled
  bool characterIsReleased = false;  // falling
  bool isLockedHands = false;        // the hands may not take props
  // The one prop locked hands still accept ("Basketball"); empty: none.
  std::string exceptionalLockedObject;
  engine::Vector3 lastPosition;     // world, end of the previous frame
  engine::Vector3 currentPosition;  // world, start of this frame
  bool dragRight = false;
  bool dragLeft = false;
  bool dragDown = false;
  bool dragUp = false;
  float positionControlOffset = 0.2f;  // dead band of the drag-direction test (world units)
  engine::SceneObject* leftHand = nullptr;   // "NAME_HAND_LEFT"; a held prop is its first child
  engine::SceneObject* rightHand = nullptr;  // "NAME_HAND_RIGHT"
  engine::SceneObject* collidedCharacterHolder = nullptr;  // last holder the sensor reported
  bool hasHulahop = false;
  bool hasBook = false;
  engine::SceneObject* bookOnHand = nullptr;
  engine::Tween characterPunchTween;
  engine::SceneObject* lastParentTransform = nullptr;  // the parent at the last pick-up
  engine::Tween characterNormalScaleTween;
  engine::Tween characterGrowScaleTween;
  engine::Tween characterBusScaleTween;
  engine::Tween characterSettleTween;
  float settleTweenSpeed = 10;  // local units per second
  engine::SceneObject* readingBookSpriteObject = nullptr;  // shows the open book while reading
  engine::ParticleSystem* noteParticleRight = nullptr;     // music notes while playing
  engine::ParticleSystem* noteParticleLeft = nullptr;
  engine::Tween balanceBoardTween;

  // Remembers where it starts, so the first carried frame has a last position.
  void Start() override;
  // While carried: the drag-direction pose of this frame's move.
  void Update() override;

  // The character's identity, formed from the hierarchy the first time and kept for the run.
  const std::string& GenerateCharacterObjectId();
  // A new record of the character where it is now, default and current members equal.
  CharacterModel GenerateCharacterModelOnFirstSetUp();

  // --- placement ---
  // A finger picked it up: frees its holder, stops its ride, grows and follows the finger.
  void OnHeld();
  // Let go over no free holder: falls under gravity, back to its normal scale.
  void OnReleased();
  // Comes to rest under `settledTransform` (a holder, a bus seat or a layer); saved.
  void OnSettled(engine::SceneObject* settledTransform);
  // The sensor found a holder (already in collidedCharacterHolder): starts to sit.
  void OnCharacterCollidedWithHolder(engine::Collider2D* otherObjectCollider);
  // The sensor left `otherObjectCollider`'s holder: forgets it, unless falling.
  void OnCharacterExitFromHolder(engine::Collider2D* otherObjectCollider);
  bool isCollideWithCharacterHolder() const { return collidedCharacterHolder != nullptr; }
  // Any drag-direction flag is set.
  bool IsDragging() const { return dragRight || dragLeft || dragDown || dragUp; }
  // Drops the props in its hands (right first) but `exceptionalObjectThatWillNotReleased`.
  void ReleaseHeldObjects(HandType handType, engine::SceneObject* exceptionalObjectThatWillNotReleased = nullptr);
  // The held prop whose name contains `searchingObjectNamePrefix`, right hand first; null: none.
  engine::SceneObject* CheckInteractableObjectSettledOnHand(std::string_view searchingObjectNamePrefix) const;
  // Sets a trigger or a bool on characterAnimator (nothing without one).
  void TriggerAnimation(std::string_view triggerName);
  void ResetAnimation(std::string_view triggerName);
  void SetBoolAnimation(std::string_view flagName, bool flag);
  // Writes the current parent and local place into its saved record and stores the list.
  void UpdateCharacterAttributesAfterChangesOnParentAndPosition();
  // The landing bounce of the local position.
  void CharacterPunchTween();

  // --- poses ---
  // The pose of where it sits, taken 0.1 s after start.
  void SetAnimationOnStart();
  // Each hand reaches out when it holds a prop, closes when empty.
  void UpdateCharacterHandPositions();
  // A prop is about to be put into a hand (not its child yet): books and the ball change the pose.
  void OnObjectHeld(engine::Collider2D* otherObjectCollider, HandType handType);
  // A prop is being taken out of a hand: taking a book unlocks the hands and the child no
  // longer has it.
  void OnObjectReleased(engine::Collider2D* otherObjectCollider, HandType handType);
  // Reads bookOnHand: hands locked, other props dropped, the book shown open.
  void ReadBook();
  // The open-book sprite takes the picture of bookOnHand's second child.
  void SetReadingBookSprite();
  // Ends the reading pose.
  void StopReadingBookAnimation();
  // Hides the open book.
  void SetReadingSpriteNull();
  // The throw pose with `basketball` in a hand; the ball is thrown 0.5 s later.
  void ShootBasketball(engine::SceneObject* basketball);
  // Puts a ball held in a hand at its throwing place.
  void SetBasketballPosition();
  void TriggerBasketHandAnimation();
  void StopBasketHandAnimation();
  // Seated on the music seat named `holderObjectName`: hands locked, props dropped, the
  // instrument's pose, and `musicSeatController`'s loop started (null: none).
  void InstrumentCheckAndTriggerAnimation(std::string_view holderObjectName, MusicSeatController* musicSeatController);
  // A hula hoop was dropped over it / taken off it.
  void TriggerHulahopAnimation();
  void TriggerHulahopEndAnimation();

 private:
  // Held, let go or settled: the resting contacts of its sensor and hands are heard
  // again, as their listeners' answers may change.
  void WakeContacts();
  void BringObjectToFront();
  void TurnToGrowScale();
  // Its sorting group's order (nothing without a group).
  void SetSortingOrder(int order);
  void TurnToNormalScale();
  void CheckAndSetSettleTweenSpeed();
  void CheckMovingDirection();
  void SeatInHolder(engine::SceneObject* holder);
  // ReleaseHeldObjects; with `roomRest`, each prop first goes back to where it was
  // in the hand when the character was picked up standing at that world point.
  void DropHeldObjects(engine::SceneObject* exceptionalObject, std::optional<engine::Vector3> roomRest);
  // `prop` leaves a hand: hasBook and bookOnHand follow the book out.
  void ForgetBookLeaving(const engine::SceneObject* prop);

  // --- the tutorial and the rides (logged and skipped when the scene has none) ---
  void TutorialHideSecondHand();
  void RideStopRelatedAnimation(engine::SceneObject* parent);
  void RideAnimateSwing(engine::SceneObject* swingCord);
  void RideAnimateSeeSaw(engine::SceneObject* seesaw);
  void RideStartSlidesMovement(engine::SceneObject* slides);
  void RideStartBalanceBoardMovement(engine::SceneObject* board);
  // The ball's throw, run by this child.
  void BasketballThrow(engine::SceneObject* ball, float timeOut, int spotIndex);

  engine::Vector3 restingScale_{1, 1, 1};  // where the last normal or bus scale tween goes
  int restingSortingOrder_ = 0;            // its sorting group's order when not in a finger
  FallGuard fallGuard_;
  // Where it stood in a room when it was last picked up from one: a seat in the bus,
  // below the rooms, sends the props in its hands back there.
  std::optional<engine::Vector3> roomRest_;
  std::string characterObjectId;  // kept identity; formed while empty or white space
};

}  // namespace game
