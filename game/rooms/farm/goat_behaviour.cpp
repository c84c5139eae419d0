/*
 * Moves the goat with tweens and passes its states to the animator. Start works out the two
 * turning x values, then a first walk leads to the far one, and its completion replaces walkTween
 * with the endless patrol. The patrol checks the jump spot on each update, and mirrors the goat
 * and counts the leg at each end. Pausing and resuming act on walkTween, so they hold whichever
 * walk is current.
 */
#include "game/rooms/farm/goat_behaviour.h"

#include <cmath>
#include <cstdlib>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/constants.h"

namespace game {

void GoatBehaviour::Start() {
  // Has to precede the walk, which reads its target from directionPositions.
  SetDirectionPositions();
  StartWalkTween();
  if (audioSource) audioSource->clip = goatSound;
}

void GoatBehaviour::SetDirectionPositions() {
  if (!startPos || !endPos) {
    engine::Log::Warning("goat \"", gameObject()->Path(), "\" has no turning points; it turns where it stands");
    const float x = gameObject()->position().x;
    // Equal ends make the distance 0, so the walks get a duration of 0 and stay at this x.
    directionPositions = {x, x};
    return;
  }
  directionPositions[0] = startPos->position().x;
  // The far turn lies 2 units short of the marker: a marker at x 10 gives 8.
  directionPositions[1] = endPos->position().x - 2;
}

void GoatBehaviour::StartWalkTween() {
  engine::SceneObject* goat = gameObject();
  const float target = directionPositions[1];
  // Duration is distance over speed, so 9 units at 1.5 take 6 s; a speed of 0 or less gives 0
  // instead of a division by zero.
  const float seconds = walkVelocity > 0 ? std::abs(goat->position().x - target) / walkVelocity : 0;
  SetTrigger(Constants::TRIGGER_GOAT_WALK);
  walkTween = engine::Tweens::MoveX(goat, target, seconds)
                  .SetEase(engine::Ease::Linear)
                  .SetOwner(this)
                  .OnComplete([this] {
                    InvertToObject(gameObject());
                    // The goat now stands at index 1, so the patrol's first leg heads for index 0.
                    walkTween = ContinueTween(gameObject(), 0, walkVelocity);
                  });
}

engine::Tween GoatBehaviour::ContinueTween(engine::SceneObject* tweenTransform, int firstDirection,
                                           float velocityParameter) {
  const float target = directionPositions[firstDirection];
  // Picks the opposite end: 0 gives 1, and 1 gives 0.
  const float other = directionPositions[std::abs(firstDirection - 1)];
  const float seconds = velocityParameter > 0 ? std::abs(other - target) / velocityParameter : 0;
  return engine::Tweens::MoveX(tweenTransform, target, seconds)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetOwner(this)
      .OnUpdate([this] { CheckJump(); })
      .OnStepComplete([this, tweenTransform] {
        InvertToObject(tweenTransform);
        PrepareToJumpAnimation();
      });
}

void GoatBehaviour::CheckJump() {
  const float x = gameObject()->position().x;
  // A window is used because updates may step over the exact x: a spot at 5 fires between 4 and 6.
  // The flag keeps it to one jump per armed spot.
  if (x > randomJumpPosX - kJumpSpotReach && x < randomJumpPosX + kJumpSpotReach && !isPlayedJump) {
    isPlayedJump = true;
    SetTrigger(Constants::TRIGGER_GOAT_JUMP);
  }
}

void GoatBehaviour::PrepareToJumpAnimation() {
  const int n = cycleTrackNumber;
  cycleTrackNumber = n + 1;
  if (n == 0) {
    // The margin keeps jumps away from the turns: ends at 0 and 10 give a spot between 2 and 8.
    randomJumpPosX = engine::Random::Range(directionPositions[0] + kJumpSpotMargin, directionPositions[1] - kJumpSpotMargin);
    isPlayedJump = false;
  } else if (n + 1 >= 3) {
    // The count before each leg end runs 0, 1, 2, 0, so spots are armed after legs 1, 4, 7 and so
    // on.
    cycleTrackNumber = 0;
  }
}

void GoatBehaviour::InvertToObject(engine::SceneObject* tweenTransform) {
  engine::Vector3 s = tweenTransform->localScale();
  s.x = -s.x;
  tweenTransform->SetLocalScale(s);
}

void GoatBehaviour::OnTouched(const engine::Touch& /*touch*/, engine::SceneObject* /*touchedObject*/) {
  SetTrigger(Constants::TRIGGER_GOAT_JUMP);
}

void GoatBehaviour::TriggerIdleAnimation() {
  walkTween.Pause();
  // A bool rather than a trigger, so the idle state holds until TriggerToResumeWalkAnimation
  // clears it.
  if (goatAnimator) goatAnimator->SetBool(Constants::BOOL_GOAT_IDLE, true);
}

void GoatBehaviour::TriggerToResumeWalkAnimation() {
  walkTween.Play();
  if (goatAnimator) goatAnimator->SetBool(Constants::BOOL_GOAT_IDLE, false);
}

void GoatBehaviour::TriggerEatAnimation() { SetTrigger(Constants::TRIGGER_GOAT_EAT); }

void GoatBehaviour::TriggerGoatMoveY(engine::SceneObject* tweenTransform) {
  if (!tweenTransform) return;
  // Two yoyo loops are one rise and one fall, 0.6 s together. The tween is not kept in walkTween,
  // so pausing the walk does not pause the hop.
  engine::Tweens::MoveY(tweenTransform, tweenTransform->position().y + kHopHeight, kHopSeconds)
      .SetLoops(2, engine::LoopType::Yoyo)
      .SetOwner(this);
}

void GoatBehaviour::PlayAudioSource() { AudioManager::Play(audioSource); }

void GoatBehaviour::SetTrigger(std::string_view name) {
  if (goatAnimator) goatAnimator->SetTrigger(name);
}

}  // namespace game
