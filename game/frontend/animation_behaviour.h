#pragma once
// A looping interface animation: after a delay, the element turns (or grows) to one
// end, then to the other, and starts over, for as long as nothing kills it.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "game/helpers/constants.h"

namespace engine {
class RectTransform;
}

namespace game {

class AnimationBehaviour : public engine::ComponentBase<AnimationBehaviour> {
 public:
  static constexpr const char* kTypeName = "AnimationBehaviour";

  AnimationType animationType = AnimationType::ROTATE;
  float animationDelay = 0;
  engine::Vector3 initialRotateVector{0, 0, 0};
  engine::Vector3 finalRotateVector{0, 0, 0};
  float rotateTimeOut = 1;
  engine::Vector3 initialScaleVector{1, 1, 1};
  engine::Vector3 finalScaleVector{1, 1, 1};
  float scaleTimeOut = 1;

  void Start() override { StartAnimation(); }
  // Remembers the element's rectangle and starts the loop its type names.
  void StartAnimation();
  // Stops the loop: the pending delay and a leg that is running, where it stands.
  void KillAnimation();
  void RotateAnimation();
  void ScaleAnimation();
  void ScaleAnimationOnRect();

  // True while a loop is on (waiting out its delay or in a leg).
  bool isAnimating() const { return mTween.IsActive() || leg_.IsActive(); }

 private:
  // One loop: the delay, then a leg to `first`, a leg to `second`, and again.
  void Loop(engine::SceneObject* target, bool rotate, engine::Vector3 first, engine::Vector3 second, float seconds,
            void (AnimationBehaviour::*again)());

  engine::RectTransform* rect_ = nullptr;
  engine::Tween mTween;  // the pending delay of the loop
  engine::Tween leg_;    // the leg that is running
};

}  // namespace game
