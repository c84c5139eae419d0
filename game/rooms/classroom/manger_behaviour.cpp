/*
 * Runs the feeder from its trigger contacts with the aquarium, with isPouring deciding which
 * contact counts. Entering starts the pour, turns the sensor off and pauses the fish; leaving
 * undoes all three. If setIsPouringFalse clears the flag while the feeder is still over the tank,
 * the stay callback starts the pour again.
 */
#include "game/rooms/classroom/manger_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/rooms/classroom/aquarium_controller.h"

namespace game {
namespace {

bool IsAquarium(const engine::Collider2D& other) {
  return other.gameObject() && Contains(other.gameObject()->name, Constants::NAME_AQUARIUM);
}

}  // namespace

void MangerBehaviour::Start() {
  if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

void MangerBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  // The flag is set before pouring starts, so further contacts with the aquarium do not restart
  // the tween and the sound.
  if (!IsAquarium(other) || isPouring) return;
  isPouring = true;
  Pour();
  SetSensorEnabled(false);
  if (aquariumController) aquariumController->PauseFishMovements();
}

// Repeats only the pour; the sensor and the fish are left as they are.
void MangerBehaviour::OnTriggerStay2D(engine::Collider2D& other) {
  if (!IsAquarium(other) || isPouring) return;
  isPouring = true;
  Pour();
}

// Must agree with the test in OnTriggerStay2D, which would otherwise miss contacts it could use or
// get ones it drops.
bool MangerBehaviour::WantsTriggerStay(const engine::Collider2D& other) { return !isPouring && IsAquarium(other); }

void MangerBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  if (!IsAquarium(other) || !isPouring) return;
  SetSensorEnabled(true);
  isPouring = false;
  TurnToNormalRotation();
  if (aquariumController) aquariumController->ResumeFishMovements();
}

void MangerBehaviour::RotateTransform(float angleZ) {
  if (fishFoodParticleSystem) fishFoodParticleSystem->Play();
  // The earlier turn is ended first, or two tweens would drive the same rotation when the feeder
  // leaves the tank within tweenTime.
  rotateTween.Kill();
  rotateTween = engine::Tweens::LocalRotate(gameObject(), {0, 0, angleZ}, tweenTime, engine::RotateMode::Shortest).SetOwner(this);
}

void MangerBehaviour::Pour() {
  RotateTransform(90);
  if (!audioSource) return;
  audioSource->clip = mangerSound;
  audioSource->loop = true;
  AudioManager::Play(audioSource);
}

void MangerBehaviour::TurnToNormalRotation() {
  RotateTransform(0);
  // This has to follow RotateTransform, which starts the food whatever the angle.
  if (fishFoodParticleSystem) fishFoodParticleSystem->Stop();
  if (audioSource) audioSource->Stop();
}

void MangerBehaviour::SetToHeld() {
  RotateTransform(25);
  isHeld = true;
}

engine::Routine MangerBehaviour::setIsPouringFalse() {
  // The wait is fixed at 2 seconds and does not depend on tweenTime.
  co_await engine::WaitSeconds(2);
  isPouring = false;
  engine::Physics2D::WakeTriggerStays(*gameObject());  // still over the aquarium, it pours again
}

void MangerBehaviour::SetSensorEnabled(bool on) {
  engine::SceneObject* first = gameObject()->GetChild(0);
  if (auto* box = first ? first->GetComponent<engine::BoxCollider2D>() : nullptr) box->SetEnabled(on);
}

}  // namespace game
