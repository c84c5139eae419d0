#pragma once
// The classroom's aquarium: three fish swim between two markers at their own speeds,
// turning about at each; the fish feeder stops them to feed, heads tilted up.
//
// Scene: the markers and the fish are siblings, so their local x values share one space.
// A fish faces one way with local x scale +1 and the other with -1.

#include <array>

#include "engine/tween/tween.h"
#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class AquariumController : public engine::ComponentBase<AquariumController> {
 public:
  static constexpr const char* kTypeName = "AquariumController";

  engine::SceneObject* aquariumLeftBorderPos = nullptr;
  engine::SceneObject* aquariumRightBorderPos = nullptr;
  engine::SceneObject* fish1 = nullptr;
  engine::SceneObject* fish2 = nullptr;
  engine::SceneObject* fish3 = nullptr;
  engine::Tween fishTween1;
  engine::Tween fishTween2;
  engine::Tween fishTween3;
  std::array<float, 2> directionPositions{};  // the left and right turning x
  float fishVelocity1 = 1.2f;  // local units per second
  float fishVelocity2 = 1.0f;
  float fishVelocity3 = 0.75f;
  float angleZforFish = 35;  // head-up tilt while feeding, degrees

  void Start() override;

  // The feeder pours: every fish stops, plays its feeding state and tilts its head up.
  void PauseFishMovements();
  // The feeder left: the fish level out and swim on.
  void ResumeFishMovements();
  // Starts every fish's swim again from where it is.
  void StartFishMovements() { StartTweens(); }

  void SetDirectionPositions();
  void StartTweens();
  // The endless patrol: to directionPositions[firstDirection], then back and forth.
  engine::Tween StartFishTween(engine::SceneObject* tweenTransform, int firstDirection = 1, float velocityParameter = 1.0f);
  // The fish turns about.
  static void InvertToObject(engine::SceneObject* tweenTransform);
  void RotateFish(engine::SceneObject* fishTransform, float angleZ);

 private:
  // The first swim, to `target`, then the patrol that starts from there.
  void FirstSwim(engine::SceneObject* fish, engine::Tween& slot, int target, int patrolDirection, float velocity);
};

}  // namespace game
