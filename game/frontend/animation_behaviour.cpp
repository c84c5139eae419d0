/*
 * Runs an endless two-leg tween loop built from callbacks. StartAnimation chooses an entry method
 * by type, the entry hands Loop its own member pointer, and the end of the second leg calls that
 * same entry again. Fields are therefore read afresh on each round, so a changed vector, time or
 * delay takes effect from the next one.
 */
#include "game/frontend/animation_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"

namespace game {

void AnimationBehaviour::StartAnimation() {
  // Looked up before the switch because ScaleAnimationOnRect reads it; while it is null, that
  // method scales this object instead.
  rect_ = gameObject()->GetComponent<engine::RectTransform>();
  switch (animationType) {
    case AnimationType::ROTATE: RotateAnimation(); break;
    case AnimationType::SCALE: ScaleAnimation(); break;
    case AnimationType::SCALE_RECT: ScaleAnimationOnRect(); break;
  }
}

void AnimationBehaviour::KillAnimation() {
  // A leg left running would start the loop again when it ends, and the next
  // StartAnimation would add a second loop fighting the first.
  mTween.Kill();
  leg_.Kill();
}

void AnimationBehaviour::RotateAnimation() {
  Loop(gameObject(), true, initialRotateVector, finalRotateVector, rotateTimeOut, &AnimationBehaviour::RotateAnimation);
}

void AnimationBehaviour::ScaleAnimation() {
  Loop(gameObject(), false, initialScaleVector, finalScaleVector, scaleTimeOut, &AnimationBehaviour::ScaleAnimation);
}

void AnimationBehaviour::ScaleAnimationOnRect() {
  Loop(rect_ ? rect_->gameObject() : gameObject(), false, initialScaleVector, finalScaleVector, scaleTimeOut,
       &AnimationBehaviour::ScaleAnimationOnRect);
}

void AnimationBehaviour::Loop(engine::SceneObject* target, bool rotate, engine::Vector3 first, engine::Vector3 second,
                              float seconds, void (AnimationBehaviour::*again)()) {
  // Clears the previous round or another entry's loop, so at most one loop runs however an entry
  // is called.
  KillAnimation();
  auto leg = [target, rotate, seconds](engine::Vector3 to) {
    return (rotate ? engine::Tweens::LocalRotate(target, to, seconds) : engine::Tweens::Scale(target, to, seconds))
        .SetEase(engine::Ease::InOutBack);
  };
  // The delay belongs to every round: with a delay of 1 s and legs of 1 s, a round lasts 3 s.
  mTween = engine::Tweens::DelayedCall(
      animationDelay,
      [this, leg, first, second, again] {
        leg_ = leg(first).SetOwner(this).OnComplete([this, leg, second, again] {
          leg_ = leg(second).SetOwner(this).OnComplete([this, again] { (this->*again)(); });
        });
      },
      this);
}

}  // namespace game
