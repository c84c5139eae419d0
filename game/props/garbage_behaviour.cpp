#include "game/props/garbage_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/constants.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

namespace {
constexpr double kOpenDelaySeconds = 0.25;  // a prop only passing over the bin never opens it
constexpr double kFrameSeconds = 0.025;
constexpr double kShutSeconds = 0.5;
constexpr float kShrinkSeconds = 0.25f;
}  // namespace

void GarbageBehaviour::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second garbage bin at ", gameObject()->Path(), " replaces the one at ",
                         Instance->gameObject() ? Instance->gameObject()->Path() : "?");
  Instance = this;
  audioSource_ = gameObject()->GetComponent<engine::AudioSource>();
  if (audioSource_) audioSource_->clip = coverOpenSound;
}

void GarbageBehaviour::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void GarbageBehaviour::ShowFrame(size_t index) {
  if (!garbageCover || index >= garbageCoverSpriteArray.size()) return;
  if (auto* r = garbageCover->GetComponent<engine::SpriteRenderer>()) r->sprite = garbageCoverSpriteArray[index];
}

engine::Routine GarbageBehaviour::OpenGarbageCover() {
  co_await engine::WaitSeconds(kOpenDelaySeconds);
  if (isGarbageCoverOpened || (!isTransformInteractingWithGarbage && !isTransformInteractingWithGarbageFront)) co_return;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::copkutusuacilma, audioSource_);
  for (size_t i = 0; i < garbageCoverSpriteArray.size(); ++i) {
    co_await engine::WaitSeconds(kFrameSeconds);
    ShowFrame(i);
  }
  isGarbageCoverOpened = true;
}

engine::Routine GarbageBehaviour::CloseGarbageCover(bool isForced) {
  if (!isGarbageCoverOpened) co_return;
  if (!isForced && (isTransformInteractingWithGarbage || isTransformInteractingWithGarbageFront)) co_return;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::copkutusukapanma, audioSource_);
  for (size_t i = garbageCoverSpriteArray.size(); i-- > 1;) {
    co_await engine::WaitSeconds(kFrameSeconds);
    ShowFrame(i);
  }
  ShowFrame(0);
  co_await engine::WaitSeconds(kShutSeconds);
  if (garbageFrontLayer) garbageFrontLayer->sortingOrder = -1;
  isGarbageCoverOpened = false;
}

void GarbageBehaviour::DestructObjectAndCloseGarbageCover(engine::SceneObject* destructedTransform) {
  if (!isGarbageCoverOpened || !destructedTransform) return;
  auto* prop = destructedTransform->GetComponent<MovableObjectBehaviour>();
  if (prop && prop->isReleased) {
    destructedTransform->SetParent(gameObject(), true);
    engine::Tweens::Scale(destructedTransform, engine::Vector3::zero(), kShrinkSeconds).SetOwner(this);
    // The wall in front of the shrinking prop.
    if (garbageFrontLayer) garbageFrontLayer->sortingOrder = Constants::MAXIMUM_SORTING_ORDER + 10;
    StartCoroutine(prop->DestructWithGarbage(destructedTransform));
  }
  StartCoroutine(CloseGarbageCover(true));
}

}  // namespace game
