#include "game/characters/hulahop_behaviour.h"

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"
#include "game/saved/player_prefs_utils.h"
#include "game/world/sections_container_controller.h"

namespace game {

namespace {
// The children take the pose of their seats 0.1 s after the start; the hoop goes on after.
constexpr float kPosesSettleSeconds = 0.15f;
}  // namespace

void HulahopBehaviour::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second hula hoop \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
  if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (audioSource) audioSource->clip = holohopSound;
}

void HulahopBehaviour::Start() {
  const std::string id = PlayerPrefsUtils::HULAHOP_CHARACTER();
  if (id.empty()) return;
  auto* container = SectionsContainerController::Instance;
  engine::SceneObject* o = container ? container->characterObjectsDictionary.Find(id) : nullptr;
  auto* wearer = o ? o->GetComponent<CharacterBehaviour>() : nullptr;
  if (!wearer || !o->activeInHierarchy()) {
    engine::Log::Warning("the child \"", id, "\" saved as spinning the hula hoop is not in the school; the hoop stays home");
    PlayerPrefsUtils::SetHULAHOP_CHARACTER("");
    return;
  }
  // Hidden at once, so the hoop is never seen at home first; the child spins it once it
  // has taken the pose of where it is, as when the hoop was dropped on it.
  gameObject()->SetActive(false);
  wearer->StartCoroutine(PutOnSavedWearer(wearer));
}

engine::Routine HulahopBehaviour::PutOnSavedWearer(CharacterBehaviour* wearer) {
  const std::weak_ptr<const void> alive = lifeToken();
  const std::weak_ptr<const void> wearerAlive = wearer->lifeToken();
  co_await engine::WaitSeconds(kPosesSettleSeconds);
  if (alive.expired()) co_return;
  if (wearerAlive.expired() || wearer->isLockedHands || wearer->characterIsHeld) {
    engine::Log::Info("the child saved as spinning the hula hoop cannot spin it now; the hoop is back home");
    PlayerPrefsUtils::SetHULAHOP_CHARACTER("");
    gameObject()->SetActive(true);
    co_return;
  }
  wearer->TriggerHulahopAnimation();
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
  PlayerPrefsUtils::SetHULAHOP_CHARACTER(characterBehaviour->GenerateCharacterObjectId());
  gameObject()->SetActive(false);
  // Hidden, it hears no contact end: shown again somewhere else it must not still
  // think it touches this child.
  characterBehaviour = nullptr;
  isCollideWithCaracter = false;
  handsTouched_ = 0;
}

void HulahopBehaviour::ReactiveHolahop() {
  PlayerPrefsUtils::SetHULAHOP_CHARACTER("");
  gameObject()->SetActive(true);
}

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
