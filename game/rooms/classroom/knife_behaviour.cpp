/*
 * Turns a fruit into its slices, either when the held knife touches it or when
 * CheckPlateHasFruitAndSlice is called. Both ways lead to Cut, which shows the slices, sends the
 * fruit home hidden, has FruitController save the result and plays the sound.
 */
#include "game/rooms/classroom/knife_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/props/movable_object_behaviour.h"
#include "game/rooms/classroom/fruit_controller.h"

namespace game {
namespace {

// A null fruit or one without a MovableObjectBehaviour counts as being in place. Cut relies on
// this: it uses the prop without a null check, so callers must test here first.
bool IsOffItsPlace(engine::SceneObject* fruit) {
  auto* prop = fruit ? fruit->GetComponent<MovableObjectBehaviour>() : nullptr;
  return prop && !prop->IsOnDefaultPosition();
}

}  // namespace

void KnifeBehaviour::Start() {
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (audioSource) audioSource->clip = cutSound;
}

bool KnifeBehaviour::IsKnifeHeld() const {
  auto* prop = gameObject()->GetComponent<MovableObjectBehaviour>();
  return prop && prop->isHeld;
}

void KnifeBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  const engine::SceneObject* o = other.gameObject();
  if (!o) return;
  // The touched object is matched to the list by name, and Cut then works on the list's own entry.
  for (engine::SceneObject* fruit : fruits)
    if (fruit && fruit->name == o->name && IsOffItsPlace(fruit) && IsKnifeHeld()) Cut(fruit);
}

void KnifeBehaviour::CheckPlateHasFruitAndSlice() {
  for (engine::SceneObject* fruit : fruits)
    if (IsOffItsPlace(fruit)) Cut(fruit);
}

void KnifeBehaviour::Cut(engine::SceneObject* fruit) {
  FindFruitSlicesAndOpen(fruit);
  auto* prop = fruit->GetComponent<MovableObjectBehaviour>();
  // A fruit still held in a finger keeps its parent and skips the attribute update; only its
  // position is reset before it is hidden.
  if (!prop->isHeld) {
    // Hidden where it lay, it would keep a hand or holder taken, and its record would
    // bring it back there: it goes home, under the parent it was built under.
    engine::SceneObject* parent = fruit->parent();
    if (parent && (prop->isSettledToHand || parent->CompareTag(Constants::TAG_OBJECT_UNMOVABLE)))
      prop->OnRemoved(parent->GetComponent<engine::Collider2D>());
    prop->isSettledToHand = false;
    prop->WakeContacts();
    if (prop->defaultParent && parent != prop->defaultParent) fruit->SetParent(prop->defaultParent, false);
  }
  prop->SetPositionToDefault();
  fruit->SetActive(false);
  if (!prop->isHeld) prop->UpdateObjectAttributesAfterChangesOnParentAndPosition();
  // Saved last, when the slices are shown and the fruit is hidden, so the record holds the
  // finished cut.
  if (FruitController::Instance) FruitController::Instance->SaveFruitStates();
  if (!audioSource) return;
  audioSource->clip = cutSound;  // a landing sound may have taken the source since
  AudioManager::Play(audioSource);
}

void KnifeBehaviour::FindFruitSlicesAndOpen(engine::SceneObject* fruitTransform) {
  if (!piecesParent || !fruitTransform) return;
  for (int i = 0; i < piecesParent->childCount(); ++i) {
    engine::SceneObject* piece = piecesParent->GetChild(i);
    // The match is by substring: a fruit named Apple would open Apple_1 and Apple_2. No fruit's
    // name may be part of another's, or cutting one would also show the other's slices.
    if (Contains(piece->name, fruitTransform->name)) piece->SetActive(true);
  }
}

}  // namespace game
