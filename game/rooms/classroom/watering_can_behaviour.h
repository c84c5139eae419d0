#pragma once
// The watering can's spout sensor ("watering", a child of the can "WateringCan", whose
// first child is the can's body). Over one or more plants the body tips and water pours
// with a looping sound; it rights itself when it has left them all.

#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioSource;
class ParticleSystem;
class SceneObject;
}  // namespace engine

namespace game {

class WateringCanBehaviour : public engine::ComponentBase<WateringCanBehaviour> {
 public:
  static constexpr const char* kTypeName = "WateringCanBehaviour";

  engine::ParticleSystem* waterParticleSystem = nullptr;
  float tweenTime = 0.2f;
  std::vector<engine::SceneObject*> collidedPlantsList;  // the plant sensors the spout touches now
  engine::AudioSource* audioSource = nullptr;             // the can's

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

  // Starts watering the plant sensor `collidedTransform`.
  void Pour(engine::SceneObject* collidedTransform);
  // The spout left `collidedTransform`; with no plant left the can rights itself.
  void TurnToNormalRotation(engine::SceneObject* collidedTransform);
  // Turns the body to angleZ.
  void RotateTransform(float angleZ);

 private:
  engine::SceneObject* Body() const;
  void SetBodyColliderEnabled(bool on);
  engine::Tween rotateTween;
};

}  // namespace game
