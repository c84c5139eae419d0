/*
 * Turns the spout's trigger contacts into watering. Entering a plant's sensor leads to Pour, which
 * tips the body and starts water, sound and the plant's growth wait. Leaving leads to
 * TurnToNormalRotation, which undoes the tipping, water and sound once collidedPlantsList is
 * empty. Both contact handlers consult that list before they act.
 */
#include "game/rooms/classroom/watering_can_behaviour.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/collider2d.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tween_system.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/extensions.h"
#include "game/rooms/classroom/plant_behaviour.h"

namespace game {
namespace {

// The name is looked for on the parent because the sensor is a child of the plant; an object
// without a parent does not count.
bool IsPlant(const engine::SceneObject* o) { return o && o->parent() && Contains(o->parent()->name, "Plant"); }

}  // namespace

engine::SceneObject* WateringCanBehaviour::Body() const {
  engine::SceneObject* root = gameObject()->parent();
  return root ? root->GetChild(0) : nullptr;
}

void WateringCanBehaviour::SetBodyColliderEnabled(bool on) {
  engine::SceneObject* body = Body();
  if (auto* box = body ? body->GetComponent<engine::BoxCollider2D>() : nullptr) box->SetEnabled(on);
}

void WateringCanBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject* o = other.gameObject();
  // A sensor already in the list is skipped, so a repeated contact adds no second entry and does
  // not restart the growth wait.
  if (!IsPlant(o) || std::find(collidedPlantsList.begin(), collidedPlantsList.end(), o) != collidedPlantsList.end()) return;
  Pour(o);
}

void WateringCanBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  engine::SceneObject* o = other.gameObject();
  if (std::find(collidedPlantsList.begin(), collidedPlantsList.end(), o) != collidedPlantsList.end()) TurnToNormalRotation(o);
}

void WateringCanBehaviour::Pour(engine::SceneObject* collidedTransform) {
  SetBodyColliderEnabled(false);
  RotateTransform(40);
  collidedPlantsList.push_back(collidedTransform);
  if (waterParticleSystem) waterParticleSystem->Play();
  if (auto* plant = collidedTransform->GetComponent<PlantBehaviour>()) plant->TriggerPlantGrowing();
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::sulamakabi, audioSource, true);
}

void WateringCanBehaviour::TurnToNormalRotation(engine::SceneObject* collidedTransform) {
  // Removed before the test below, so the list holds just the plants still touched.
  std::erase(collidedPlantsList, collidedTransform);
  if (!collidedPlantsList.empty()) return;  // still over another plant: it keeps pouring
  SetBodyColliderEnabled(true);
  RotateTransform(0);
  if (waterParticleSystem) waterParticleSystem->Stop();
  if (audioSource) audioSource->Stop();
}

void WateringCanBehaviour::RotateTransform(float angleZ) {
  engine::SceneObject* body = Body();
  if (!body) return;
  // The turn under way is ended first: leaving 0.1 s into a 0.2 s tip would otherwise leave two
  // tweens pulling the body to 40 and to 0.
  rotateTween.Kill();
  rotateTween = engine::Tweens::LocalRotate(body, {0, 0, angleZ}, tweenTime, engine::RotateMode::Shortest).SetOwner(this);
}

}  // namespace game
