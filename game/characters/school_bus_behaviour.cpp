/*
 * Moves the bus along x from stored touches. OnTouched just records the touch, and Update acts on
 * its phase: Began fixes the grip offset, Moved follows the finger, and lifting either flings the
 * bus or checks its limits. Flings and returns are tweens that StopMovement can end.
 */
#include "game/characters/school_bus_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "game/characters/character_selection_controller.h"

namespace game {

namespace {
constexpr float kPixelsPerFlingUnit = 50;
constexpr float kFlingSeconds = 1;
constexpr float kReturnSeconds = 0.1f;

void TurnWheels(float directionMultiplier) {
  if (CharacterSelectionController::Instance) CharacterSelectionController::Instance->RotateWheels(directionMultiplier);
}
}  // namespace

void SchoolBusBehaviour::OnTouched(const engine::Touch& touch, engine::SceneObject* /*touchedObject*/) {
  mTouch = touch;
  isTouched = true;
}

void SchoolBusBehaviour::Update() {
  if (!isTouched) return;
  switch (mTouch.phase) {
    case engine::TouchPhase::Began: {
      const engine::Camera* cam = engine::Camera::main();
      const engine::Vector3 finger = cam ? cam->ScreenToWorldPoint({mTouch.position.x, mTouch.position.y, 0}) : engine::Vector3{};
      // Keeping this gap lets the bus move from where it was gripped instead of jumping its centre
      // to the finger.
      offset = gameObject()->position() - finger;
      touchBeganPosition = {mTouch.position.x, mTouch.position.y, 0};
      break;
    }
    case engine::TouchPhase::Stationary:
      // A finger that rests before lifting gives no fling.
      isAvaliableToAdditionalMovement = false;
      break;
    case engine::TouchPhase::Moved:
      FollowFinger();
      break;
    case engine::TouchPhase::Canceled:
      // The system took the finger: no swipe to follow through.
      isAvaliableToAdditionalMovement = false;
      [[fallthrough]];
    case engine::TouchPhase::Ended:
      isTouched = false;
      if (isAvaliableToAdditionalMovement) {
        isAvaliableToAdditionalMovement = false;
        Fling();
      } else {
        // One long step can carry it past the give, where it no longer follows a
        // finger; lifted without a fling it would stay there for good.
        ReturnInsideLimits();
      }
      break;
  }
}

void SchoolBusBehaviour::FollowFinger() {
  const float x = gameObject()->localPosition().x;
  // The limits are tested in local x, before the step, while the move below is in world x.
  if (x <= xPositionLeftLimit - xPositionLimitOffset || x >= xPositionRightLimit + xPositionLimitOffset) return;
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  isAvaliableToAdditionalMovement = true;
  const engine::Vector3 finger = cam->ScreenToWorldPoint({mTouch.position.x, mTouch.position.y, 0});
  engine::Vector3 p = gameObject()->position();
  p.x = finger.x + offset.x;
  gameObject()->SetPosition(p);
  TurnWheels(mTouch.deltaPosition.x > 0 ? -1.0f : 1.0f);
}

void SchoolBusBehaviour::Fling() {
  // The sign is opposite to the motion: a swipe 200 pixels to the right gives -4, so the bus goes
  // 4 units right.
  swipeAmount = (touchBeganPosition.x - mTouch.position.x) / kPixelsPerFlingUnit;
  const float to = gameObject()->localPosition().x - swipeAmount;
  mSwipeTweenOnBus = engine::Tweens::LocalMoveX(gameObject(), to, kFlingSeconds).SetEase(engine::Ease::OutQuad).SetOwner(this);
  mSwipeTweenOnBus.OnUpdate([this] {
    TurnWheels(swipeAmount > 0 ? 1.0f : -1.0f);
    // The return tween has just started, so the fling must end or both would write x. From 12, a
    // fling to 16 is cut once past 14 and the bus returns to 13.
    if (ReturnInsideLimits()) mSwipeTweenOnBus.Kill();
  });
}

bool SchoolBusBehaviour::ReturnInsideLimits() {
  const float x = gameObject()->localPosition().x;
  float to;
  if (x < xPositionLeftLimit - xPositionLimitOffset)
    to = xPositionLeftLimit;
  else if (x > xPositionRightLimit + xPositionLimitOffset)
    to = xPositionRightLimit;
  else
    return false;
  returnTween_ = engine::Tweens::LocalMoveX(gameObject(), to, kReturnSeconds).SetOwner(this);
  return true;
}

void SchoolBusBehaviour::StopMovement() {
  mSwipeTweenOnBus.Kill();
  returnTween_.Kill();
  // Without this, the stored touch would move the bus again in the next Update.
  isTouched = false;
  isAvaliableToAdditionalMovement = false;
}

}  // namespace game
