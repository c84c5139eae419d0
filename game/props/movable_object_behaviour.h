#pragma once
// A prop a child can drag: held by a finger, falling, or settled under a layer,
// a hand, a fixture or another prop. Resting props are tagged
// "TAG_OBJECT_MOVABLE", held ones "TAG_OBJECT_MOVING".
//
// Its saved record (MovableModel) is rewritten, and the whole prop list saved,
// each time it comes to rest; never while it is held or falling.

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/trigger_stay_listener.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"
#include "game/helpers/constants.h"
#include "game/helpers/fall_guard.h"
#include "game/models/movable_model.h"

namespace engine {
class AudioSource;
class Collider2D;
class Rigidbody2D;
class SceneObject;
class SpriteRenderer;
class TextLabel;
}  // namespace engine

namespace game {

class SonarObjectBehaviourOnObjects;

class MovableObjectBehaviour final : public engine::ComponentBase<MovableObjectBehaviour>,
                                     public engine::TriggerStayListener {
 public:
  static constexpr const char* kTypeName = "MovableObjectBehaviour";

  // --- scene fields ---
  MovableObjectType movableObjectType = MovableObjectType::DEFAULT;
  MovementType movementType = MovementType::UNLIMITED;
  bool isPersistent = false;          // the garbage bin never takes it; copied into the record
  bool isAlternativeSounded = false;  // settles with its own clip instead of the shared sound
  // The character hand it touched last.
  engine::SceneObject* handPositionObject = nullptr;
  engine::Rigidbody2D* mRigidbody = nullptr;          // the prop's body; null: none
  engine::SpriteRenderer* mSpriteRenderer = nullptr;  // its main sprite; null: none
  SonarObjectBehaviourOnObjects* sonarObjectBehaviour = nullptr;  // its placement sensor
  engine::Collider2D* mCollider = nullptr;  // switched by ChangeColliderActivity (stamps only)
  engine::SceneObject* shadow = nullptr;    // shown while held; null: none

  // --- state ---
  bool isCollidedWithHand = false;
  bool isReleased = false;  // let go, not yet settled (falling)
  bool isSettled = false;
  bool isSettledToHand = false;
  bool isDeleted = false;  // thrown away; a scene default copied into the first record
  bool isHeld = false;

  // --- planet label (optional) ---
  engine::TextLabel* planetTMP = nullptr;
  engine::SceneObject* planetActiveBG = nullptr;
  engine::Color tmpSettledColor{1, 1, 1, 1};  // placed
  engine::Color tmpHeldColor{1, 1, 1, 1};     // held or at home

  engine::Tween objectReleasedTween;  // the settle punch
  HandType placedHandType = HandType::LEFTHAND;
  float releasedHeight = 0;  // world y at the last release

  // --- limited-position props ---
  engine::Vector3 movablePositionForLimitedObject;
  engine::SceneObject* targetParentForLimitedObject = nullptr;
  bool isWordCompleted = false;

  // --- defaults ---
  engine::SceneObject* defaultParent = nullptr;  // the parent at creation
  engine::Vector3 defaultPosition;               // the home place (local)
  int defaultSortingOrder = 0;                   // the sprite's order before the first frame

  engine::AudioClipPtr onSettledAudio;         // own settle sound; null: settles silently
  engine::AudioSource* audioSource = nullptr;  // where settle sounds play
  engine::Tween objectGrownScaleTween;
  engine::Tween objectNormalScaleTween;

  int StartPriority() const override;
  // Remembers the place at creation (defaultPosition, defaultParent).
  void Awake() override;
  // Takes the home place and the default sorting order.
  void Start() override;
  // While it falls: the net under the school (game/helpers/fall_guard.h).
  void Update() override;

  // The prop's identity, formed from the hierarchy the first time and kept for the run.
  const std::string& GenerateMovableObjectId();
  // A new record of the prop where it is now, default and current members equal.
  MovableModel GenerateMovableModelOnFirstSetUp();

  // --- small setters ---
  // The sprite's sorting order, when there is a sprite.
  void SetSortingOrder(int sortingOrderNumber);
  // Visible only inside a mask when the parent fixture has one for overflowing children.
  void SetMaskInteraction();
  // Stamps only: turns mCollider on or off.
  void ChangeColliderActivity(bool isActive);
  // Makes the body kinematic, when there is one.
  void SetRigidbodyKinematic();
  // The planet label's colour by whether the prop is at its home place.
  void SetTMPColorOnStart();
  // The planet label's colour: held (or at home) versus placed.
  void SetTMPColorAccordingToObjectCurrentState(bool isHeldState);
  // The local position equals defaultPosition (squared distance below 1e-10).
  bool IsOnDefaultPosition() const;
  // Puts the prop at its home place at once.
  void SetPositionToDefault();

  // --- the life of the prop ---
  // A finger takes the prop: tagged "TAG_OBJECT_MOVING", the former parent told,
  // brought to the front under no parent, kinematic. A slide into a holder or slot
  // still running is stopped, so it neither pulls the prop out of the finger nor
  // saves a place the prop has left.
  void OnHeld();
  // Grows the prop, detaches it keeping its world place, draws it at
  // MAXIMUM_SORTING_ORDER, lifts it by the drag loop's offset and shows its shadow.
  void BringObjectToFront();
  // Let go over nothing: dynamic, gravity scale 3.5, back to normal scale, tagged
  // "TAG_OBJECT_MOVABLE"; a prop let go below the floor line is put back above it.
  void OnReleased();
  // OnReleased one frame later, from where it is then: moved away inside a contact call,
  // it would otherwise land on what it touched before the move, in the same step.
  engine::Routine OnReleasedNextFrame();
  // Comes to rest under `settledObject` (a hand for CHARACTER, a layer, a fixture or
  // a prop), with its punch and settle sound; the record is saved at once, or at the
  // end of the slide for a holder or slot. A slot prop over a container with no free
  // slot is not settled: it falls on as a released prop.
  void OnSettled(engine::SceneObject* settledObject, ParentType parentType);
  // The settle punch: the local position pushed up by one unit and sprung back in 0.2 s.
  void CallReleasedTween();
  // Tweens to OBJECT_GROW_SCALE in 0.25 s, stopping a running shrink.
  void ObjectGrownScale();
  // Tweens to OBJECT_NORMAL_SCALE in 0.15 s, stopping a running grow.
  void TurnToNormalScale();
  // Tells the hand or fixture the prop hangs under that the prop left it;
  // `otherObjectCollider` is the hand's collider when the prop is in a hand.
  void OnRemoved(engine::Collider2D* otherObjectCollider);
  // Rewrites the prop's record from its current parent and place, then saves
  // the whole prop list (also when the prop has no record).
  void UpdateObjectAttributesAfterChangesOnParentAndPosition();
  // Puts the prop away under `place` (kept when null) at the local `position`, at once and
  // silently: upright, at its normal size, at rest there (tagged "TAG_OBJECT_MOVABLE",
  // taken by the next finger) and saved. Any slide, punch or scale tween ends.
  void PutAway(engine::SceneObject* place, engine::Vector3 position);
  // --- limited-position props ---
  // Lift-off: back under its fixture, it snaps in 0.15 s to its fixed position when
  // that is free and less than 1.0 away, else glides home; tagged "TAG_OBJECT_MOVABLE"
  // at once, so a finger may take it during the glide (which then stops).
  void CheckCurrentPositionToMoveLimitedPosition();
  // The end of a snap (false) or of a return home (true): sorting order, the prop's
  // own sound after a snap, normal scale, record saved. A weed is hidden instead of sorted.
  void OnSettledLimitedObject(bool isReset = false);
  // Glides home (defaultPosition) in 0.4 s, at its saved default rotation.
  void OnResetLimitedObject();
  // A basketball's settle: bounces 1.5 lower each time from mReleasedHeight (at most
  // 7.5), ending with a 0.5 hop, a bounce sound each; nothing while held.
  void AnimateRelativeBounce(float mReleasedHeight);
  // Throws the prop `mTransform` away for good (run by the bin): solid collider,
  // record marked deleted, hidden 0.25 s later, list saved. Props hanging under it
  // go with it and are saved deleted too; persistent ones are let fall out first.
  engine::Routine DestructWithGarbage(engine::SceneObject* mTransform);

  // --- hand contacts (the prop's own collider against the characters' hand triggers) ---
  // The name of a hand: "NAME_HAND_LEFT" or "NAME_HAND_RIGHT".
  static bool IsHandControl(std::string_view name);
  // The name of an instrument that hands never take this way.
  static bool IsInstrumentControl(std::string_view name);
  // A basketball ignores the left hand of a player on a basketball spot.
  bool CheckBasketballCollideWithCharacter(const engine::SceneObject* handTransform) const;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
  // Only beside a hand that may take it and that it does not follow yet.
  bool WantsTriggerStay(const engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
  // Its state or tag changed (held, let go, settled, out of a hand): the resting contacts
  // of the prop and its sensor are heard again, as their listeners' answers may change.
  void WakeContacts();

 private:
  // The other collider is a character's hand this prop may be taken by.
  bool IsTakingHand(const engine::Collider2D& other) const;
  // Slides the prop to the origin of its new parent, saving at the end.
  void SlideIntoParent(float duration);

  engine::Tween slideTween_;    // the slide into a holder or slot, while it runs
  FallGuard fallGuard_;
  std::string movableObjectId;  // kept identity; formed while empty or white space
};

}  // namespace game
