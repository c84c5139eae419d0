#pragma once
// The school bus as a finger feels it: pushed left and right while the finger
// moves, flung on by the length of the swipe when it lifts, and kept between its
// limits (local x -13 to 13, with 1 of give) relative to the camera it hangs under.

#include "engine/core/math.h"
#include "engine/input/touch.h"
#include "engine/tween/tween.h"
#include "game/touch/on_touch_listener.h"

namespace game {

class SchoolBusBehaviour : public OnTouchListenerBase<SchoolBusBehaviour> {
 public:
  static constexpr const char* kTypeName = "SchoolBusBehaviour";

  engine::Touch mTouch;  // the last touch delivered to the bus
  bool isTouched = false;
  float xPositionRightLimit = 13;
  float xPositionLeftLimit = -13;
  float xPositionLimitOffset = 1;  // give beyond the limits
  float swipeAmount = 0;           // length of the last fling, world units
  engine::Vector3 touchBeganPosition;  // screen pixels where the touch began
  engine::Vector3 offset;              // bus minus the finger's world point at the start
  engine::Tween mSwipeTweenOnBus;
  bool isAvaliableToAdditionalMovement = false;  // the last step moved the bus

  // The drag loop delivers the bus's touch on every frame of it; the bus follows in Update.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;
  void Update() override;
  // Ends a fling or a return to the limits (the bus is about to drive).
  void StopMovement();

 private:
  void FollowFinger();
  void Fling();
  // Back inside the limits over 0.1 s when past them; true when it had to.
  bool ReturnInsideLimits();

  engine::Tween returnTween_;
};

}  // namespace game
