#pragma once
// The fish feeder, a prop: over the aquarium it tips over and sprinkles food with a
// looping sound, and the fish stop to feed; away from it, it rights itself and the
// fish swim on. The box collider of its first child (the placement sensor) is off
// while it pours, so it does not settle on the tank.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/physics/trigger_stay_listener.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class AudioSource;
class ParticleSystem;
}  // namespace engine

namespace game {

class AquariumController;

class MangerBehaviour : public engine::ComponentBase<MangerBehaviour>, public engine::TriggerStayListener {
 public:
  static constexpr const char* kTypeName = "MangerBehaviour";

  AquariumController* aquariumController = nullptr;
  engine::ParticleSystem* fishFoodParticleSystem = nullptr;
  float tweenTime = 0.2f;
  bool isHeld = false;
  bool isPouring = false;
  engine::AudioClipPtr mangerSound;
  engine::AudioSource* audioSource = nullptr;

  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;
  // Only over the aquarium while not pouring.
  bool WantsTriggerStay(const engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

  // Tipped over, food falling, the pouring sound looping.
  void Pour();
  // Upright, the food and the sound stopped.
  void TurnToNormalRotation();
  // Starts the food and turns the feeder to angleZ.
  void RotateTransform(float angleZ);
  // Tilts the feeder a little, as a hand holds it.
  void SetToHeld();
  // Clears isPouring after 2 s.
  engine::Routine setIsPouringFalse();

 private:
  void SetSensorEnabled(bool on);
  engine::Tween rotateTween;
};

}  // namespace game
