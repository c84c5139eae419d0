#pragma once
// A prop a child can drag: held by a finger, falling, or settled under a layer,
// a hand, a fixture or another prop. Resting props are tagged
// "TAG_OBJECT_MOVABLE", held ones "TAG_OBJECT_MOVING".
//
// Here: the prop's fields, its identity, its first saved record, its defaults
// and the small setters the start-up restore calls. The pick-up, release and
// settle steps come with the drag and drop.

#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/helpers/constants.h"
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

class MovableObjectBehaviour : public engine::ComponentBase<MovableObjectBehaviour> {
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

  // --- the drag loop's calls ---
  // For now each does only the tag and state switch the drag loop relies on; the rest
  // of the pick-up, release and settle steps comes with the prop's own work.
  // Picked up: tagged "TAG_OBJECT_MOVING", isHeld.
  void OnHeld();
  // Let go over nothing: falls (isReleased), tagged "TAG_OBJECT_MOVABLE" again.
  void OnReleased();
  // Comes to rest under `settledObject`: tagged "TAG_OBJECT_MOVABLE" again, isSettled.
  void OnSettled(engine::SceneObject* settledObject, ParentType parentType);
  // Lift-off of a limited-position prop: snap to its fixed position or go home. Not built yet.
  void CheckCurrentPositionToMoveLimitedPosition();

 private:
  std::string movableObjectId;  // kept identity; formed while empty or white space
};

}  // namespace game
