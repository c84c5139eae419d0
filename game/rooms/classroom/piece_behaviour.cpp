/*
 * Lets a slice be eaten in two steps: touching a head remembers its mouth and starts the eating
 * animation, and a release during that contact finishes the meal. Leaving the head first cancels
 * it, so a later release does nothing.
 */
#include "game/rooms/classroom/piece_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/characters/mouth_behaviour.h"
#include "game/helpers/audio_manager.h"
#include "game/rooms/classroom/fruit_controller.h"

namespace game {
namespace {

constexpr const char* kHead = "kafa";

}  // namespace

void PieceBehaviour::Start() {
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (audioSource) audioSource->clip = fruitEatSound;
}

void PieceBehaviour::PlayEatSound() {
  if (!audioSource) return;
  audioSource->clip = fruitEatSound;  // a landing sound may have taken the source since
  AudioManager::Play(audioSource);
}

void PieceBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject* o = other.gameObject();
  // The name must match exactly. While one head is being touched, another is ignored, so
  // mouthBehaviour keeps pointing at the first.
  if (!o || o->name != kHead || isCollideWithMouth) return;
  isCollideWithMouth = true;
  mouthBehaviour = o->GetComponent<MouthBehaviour>();
  if (mouthBehaviour) mouthBehaviour->TriggerEatAnimation();
}

void PieceBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  const engine::SceneObject* o = other.gameObject();
  if (!o || o->name != kHead || !isCollideWithMouth) return;
  if (mouthBehaviour) mouthBehaviour->StopEatAnimation();
  isCollideWithMouth = false;
  mouthBehaviour = nullptr;
}

void PieceBehaviour::OnReleased() {
  if (!isCollideWithMouth) return;
  if (mouthBehaviour) mouthBehaviour->TriggerEatAnimation2();
  // Counts the slice and, on the twelfth, brings back the fruits.
  if (FruitController::Instance) FruitController::Instance->UpdateFruitsToDefault();
  PlayEatSound();
  // Hidden, it hears no end of the contact: it must not come back still at a mouth.
  isCollideWithMouth = false;
  mouthBehaviour = nullptr;
  gameObject()->SetActive(false);
  // UpdateFruitsToDefault saved while this slice was still active, so a second save is needed to
  // record it as hidden.
  if (FruitController::Instance) FruitController::Instance->SaveFruitStates();
}

}  // namespace game
