#include "game/characters/hulahop_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"

namespace game {

void HulahopBehaviour::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second hula hoop \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
  if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (audioSource) audioSource->clip = holohopSound;
}

void HulahopBehaviour::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool HulahopBehaviour::CheckIsCollideWithHand(std::string_view collidedObjectName) {
  return collidedObjectName == Constants::NAME_HAND_LEFT || collidedObjectName == Constants::NAME_HAND_RIGHT;
}

void HulahopBehaviour::OnReleased() {
  if (!characterBehaviour || !isCollideWithCaracter || characterBehaviour->isLockedHands) return;
  characterBehaviour->TriggerHulahopAnimation();
  gameObject()->SetActive(false);
  // Hidden, it hears no contact end: shown again somewhere else it must not still
  // think it touches this child.
  characterBehaviour = nullptr;
  isCollideWithCaracter = false;
}

void HulahopBehaviour::ReactiveHolahop() { gameObject()->SetActive(true); }

void HulahopBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject* hand = other.gameObject();
  if (isCollideWithCaracter || !hand || !CheckIsCollideWithHand(hand->name)) return;
  engine::SceneObject* owner = hand->parent();
  characterBehaviour = owner ? owner->GetComponent<CharacterBehaviour>() : nullptr;
  isCollideWithCaracter = characterBehaviour != nullptr;
}

void HulahopBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  engine::SceneObject* hand = other.gameObject();
  if (!isCollideWithCaracter || !hand || !CheckIsCollideWithHand(hand->name)) return;
  isCollideWithCaracter = false;
  characterBehaviour = nullptr;
}

}  // namespace game
