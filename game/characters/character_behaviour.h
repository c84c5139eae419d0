#pragma once
// A child character: picked up, carried, let go, seated in holders and bus
// seats, holding props in its two hands. Tagged "TAG_OBJECT_CHARACTER".
//
// Here: the fields, the identity, the first record and the start pose hook.
// Placement, poses and held props come with their own work.

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/helpers/constants.h"
#include "game/models/character_model.h"

namespace engine {
class ParticleSystem;
class Rigidbody2D;
class SceneObject;
}  // namespace engine

namespace game {

class CharacterBehaviour : public engine::ComponentBase<CharacterBehaviour> {
 public:
  static constexpr const char* kTypeName = "CharacterBehaviour";

  // characterAnimator joins the fields with the animation state machines.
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

  // The character's identity, formed from the hierarchy the first time and kept for the run.
  const std::string& GenerateCharacterObjectId();
  // A new record of the character where it is now, default and current members equal.
  CharacterModel GenerateCharacterModelOnFirstSetUp();
  // The pose of where it sits, taken 0.1 s after start. Nothing yet: the poses
  // come with the animation state machines.
  void SetAnimationOnStart();

  // --- the drag loop's calls ---
  // For now each does only the state switch the drag loop relies on; placement, poses
  // and held props come with the character's own work.
  // Picked up: characterIsHeld.
  void OnHeld();
  // Seated in `holder` (a holder or a bus seat): no longer held.
  void OnSettled(engine::SceneObject* holder);
  // Let go over no free holder: falls (characterIsReleased).
  void OnReleased();
  // Drops the props in its hands but `exceptionalObjectThatWillNotReleased`. Not built yet.
  void ReleaseHeldObjects(HandType handType, engine::SceneObject* exceptionalObjectThatWillNotReleased = nullptr);
  // Ends the hula hoop pose. Not built yet.
  void TriggerHulahopEndAnimation();
  // Ends the reading pose. Not built yet.
  void StopReadingBookAnimation();
  // Hides the open book. Not built yet.
  void SetReadingSpriteNull();

 private:
  std::string characterObjectId;  // kept identity; formed while empty or white space
};

}  // namespace game
