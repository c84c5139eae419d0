/*
 * Moves three fish between two x positions with linear tweens, so each keeps its own constant
 * speed. Start reads the markers first, then FirstSwim takes each fish from where it stands to one
 * marker and, on arrival, hands over to an endless patrol. Both stages live in the same fishTween
 * member, which is how pausing and resuming reach whichever one is running.
 */
#include "game/rooms/classroom/aquarium_controller.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "game/helpers/constants.h"

namespace game {
namespace {

constexpr float kTurnSeconds = 0.2f;

// Seconds for a swim of `distance` at `velocity`; a fish that cannot move arrives at once.
float SwimSeconds(float distance, float velocity) {
  // Written as a negated test so that NaN is caught along with zero and negative speeds, before
  // the division.
  if (!(velocity > 0)) {
    engine::Log::Warning("aquarium: a fish speed of ", velocity, " cannot swim; it stays where it is");
    return 0;
  }
  return std::abs(distance) / velocity;
}

void SetFeeding(engine::SceneObject* fish, bool feeding) {
  if (auto* a = fish ? fish->GetComponent<engine::Animator>() : nullptr) a->SetBool(Constants::BOOL_MANGER_FISH, feeding);
}

}  // namespace

void AquariumController::Start() {
  SetDirectionPositions();
  StartTweens();
}

// Must run before StartTweens, which reads these positions; a missing marker leaves its entry as
// it was, 0 by default.
void AquariumController::SetDirectionPositions() {
  if (aquariumLeftBorderPos) directionPositions[0] = aquariumLeftBorderPos->localPosition().x;
  if (aquariumRightBorderPos) directionPositions[1] = aquariumRightBorderPos->localPosition().x;
}

void AquariumController::StartTweens() {
  // The last two indices are opposites: fish1 swims to the right marker (1), so its patrol starts
  // towards the left (0).
  FirstSwim(fish1, fishTween1, 1, 0, fishVelocity1);
  FirstSwim(fish2, fishTween2, 0, 1, fishVelocity2);
  FirstSwim(fish3, fishTween3, 1, 0, fishVelocity3);
}

void AquariumController::FirstSwim(engine::SceneObject* fish, engine::Tween& slot, int target, int patrolDirection,
                                   float velocity) {
  if (!fish) return;
  // Ends the earlier swim, so a restart does not leave two tweens moving one fish.
  slot.Kill();
  const float to = directionPositions[static_cast<size_t>(target)];
  slot = engine::Tweens::LocalMoveX(fish, to, SwimSeconds(to - fish->localPosition().x, velocity))
             .SetEase(engine::Ease::Linear)
             .SetOwner(this)
             .OnComplete([this, fish, &slot, patrolDirection, velocity] {
               InvertToObject(fish);
               // `slot` refers to the fishTween member, so the patrol replaces the finished swim
               // there.
               slot = StartFishTween(fish, patrolDirection, velocity);
             });
}

engine::Tween AquariumController::StartFishTween(engine::SceneObject* tweenTransform, int firstDirection,
                                                 float velocityParameter) {
  if (!tweenTransform) return {};
  const float target = directionPositions[firstDirection == 0 ? 0 : 1];
  const float other = directionPositions[firstDirection == 0 ? 1 : 0];
  // Timed over the full span, so the fish must start at the other marker. With markers at -3 and 3
  // and a speed of 0.75, each crossing takes 8 s.
  return engine::Tweens::LocalMoveX(tweenTransform, target, SwimSeconds(other - target, velocityParameter))
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetOwner(this)
      .OnStepComplete([tweenTransform] { InvertToObject(tweenTransform); });
}

void AquariumController::InvertToObject(engine::SceneObject* tweenTransform) {
  if (!tweenTransform) return;
  engine::Vector3 s = tweenTransform->localScale();
  s.x = -s.x;
  tweenTransform->SetLocalScale(s);
}

void AquariumController::PauseFishMovements() {
  for (auto* t : {&fishTween1, &fishTween2, &fishTween3}) t->Pause();
  for (engine::SceneObject* fish : {fish1, fish2, fish3}) {
    SetFeeding(fish, true);
    RotateFish(fish, angleZforFish);
  }
}

void AquariumController::ResumeFishMovements() {
  for (auto* t : {&fishTween1, &fishTween2, &fishTween3}) t->Play();
  for (engine::SceneObject* fish : {fish1, fish2, fish3}) {
    SetFeeding(fish, false);
    RotateFish(fish, 0);
  }
}

void AquariumController::RotateFish(engine::SceneObject* fishTransform, float angleZ) {
  if (!fishTransform) return;
  // A mirrored fish needs the opposite angle to tilt the same way: 35 becomes 325, which is -35.
  // Levelling out gives 360, the same as 0. The exact comparison relies on the x scale being +1 or
  // -1.
  const float z = fishTransform->localScale().x == -1 ? 360 - angleZ : angleZ;
  engine::Tweens::LocalRotate(fishTransform, {0, 0, z}, kTurnSeconds, engine::RotateMode::Shortest).SetOwner(this);
}

}  // namespace game
