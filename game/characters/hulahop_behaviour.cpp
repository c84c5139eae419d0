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
  handsTouched_ = 0;
}

void HulahopBehaviour::ReactiveHolahop() { gameObject()->SetActive(true); }

void HulahopBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::SceneObject* hand = other.gameObject();
  if (!hand || !CheckIsCollideWithHand(hand->name)) return;
  engine::SceneObject* owner = hand->parent();
  auto* c = owner ? owner->GetComponent<CharacterBehaviour>() : nullptr;
  if (!c) return;
  if (!isCollideWithCaracter) {
    isCollideWithCaracter = true;
    characterBehaviour = c;
    handsTouched_ = 1;
  } else if (c == characterBehaviour) {
    ++handsTouched_;
  }
}

void HulahopBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  engine::SceneObject* hand = other.gameObject();
  if (!isCollideWithCaracter || !hand || !CheckIsCollideWithHand(hand->name)) return;
  // The hoop is wide enough for both hands: leaving one, it may still be on the other;
  // another child's hand leaving changes nothing.
  engine::SceneObject* owner = hand->parent();
  if (!owner || owner->GetComponent<CharacterBehaviour>() != characterBehaviour || --handsTouched_ > 0) return;
  isCollideWithCaracter = false;
  characterBehaviour = nullptr;
  handsTouched_ = 0;
}

}  // namespace game
