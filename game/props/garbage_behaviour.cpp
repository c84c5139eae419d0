/*
 * Runs the bin's lid and swallows props let go over it. Two trigger lists hold the props over the
 * bin; the lid routines ask both and share isGarbageCoverOpened, which changes at the end of
 * either animation. A falling prop that leaves the main trigger is taken off both lists, shrunk
 * and passed to its own DestructWithGarbage, while the front wall stays raised until the last
 * swallowed prop is hidden.
 */
#include "game/props/garbage_behaviour.h"

#include <algorithm>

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

void PropsOverTrigger::Add(engine::SceneObject* prop) {
  // Removing first keeps one entry per prop, so a repeated enter is not counted twice.
  Remove(prop);
  entries_.push_back({prop, prop->lifeToken()});
}

void PropsOverTrigger::Remove(const engine::SceneObject* prop) {
  // Entries of destroyed props go out on the same pass, whichever prop was asked for.
  std::erase_if(entries_, [prop](const Entry& e) { return e.prop == prop || e.life.expired(); });
}

bool PropsOverTrigger::Contains(const engine::SceneObject* prop) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [prop](const Entry& e) { return e.prop == prop && !e.life.expired(); });
}

size_t PropsOverTrigger::Count(const engine::SceneObject* except) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [except](const Entry& e) {
    return e.prop != except && !e.life.expired();
  }));
}

bool GarbageBehaviour::IsAnyPropOver(const engine::SceneObject* except) const {
  return transformsInteractingWithGarbage.Count(except) + transformsInteractingWithGarbageFront.Count(except) > 0;
}

void GarbageBehaviour::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second garbage bin at ", gameObject()->Path(), " replaces the one at ",
                         Instance->gameObject() ? Instance->gameObject()->Path() : "?");
  Instance = this;
  audioSource_ = gameObject()->GetComponent<engine::AudioSource>();
  if (audioSource_) audioSource_->clip = coverOpenSound;
}

void GarbageBehaviour::OnDestroy() {
  // With two bins, the replaced one must not clear the registration of the newer.
  if (Instance == this) Instance = nullptr;
}

void GarbageBehaviour::ShowFrame(size_t index) {
  if (!garbageCover || index >= garbageCoverSpriteArray.size()) return;
  if (auto* r = garbageCover->GetComponent<engine::SpriteRenderer>()) r->sprite = garbageCoverSpriteArray[index];
}

engine::Routine GarbageBehaviour::OpenGarbageCover() {
  co_await engine::WaitSeconds(kOpenDelaySeconds);
  // Asked again after the delay, since the prop may have moved on or another routine may have
  // opened the lid.
  if (isGarbageCoverOpened || !IsAnyPropOver()) co_return;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::copkutusuacilma, audioSource_);
  for (size_t i = 0; i < garbageCoverSpriteArray.size(); ++i) {
    // The wait comes before each frame: five frames take 0.25 s + 5 x 0.025 s = 0.375 s in all.
    co_await engine::WaitSeconds(kFrameSeconds);
    ShowFrame(i);
  }
  isGarbageCoverOpened = true;
}

engine::Routine GarbageBehaviour::CloseGarbageCover(bool isForced) {
  if (!isGarbageCoverOpened) co_return;
  if (!isForced && IsAnyPropOver()) co_return;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::copkutusukapanma, audioSource_);
  // Counts from the last index down to 1: four frames show 3, 2, 1, and frame 0 follows without a
  // wait. An empty array skips the loop.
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
  const bool swallowed = prop && prop->isReleased;
  if (swallowed) {
    // Falling into the bin it is over nothing any more, whichever trigger it was in.
    transformsInteractingWithGarbage.Remove(destructedTransform);
    transformsInteractingWithGarbageFront.Remove(destructedTransform);
    // Hung under the bin with its place kept, so the shrinking prop stays with the bin.
    destructedTransform->SetParent(gameObject(), true);
    engine::Tweens::Scale(destructedTransform, engine::Vector3::zero(), kShrinkSeconds).SetOwner(this);
    // The wall in front of the shrinking prop.
    if (garbageFrontLayer) garbageFrontLayer->sortingOrder = Constants::MAXIMUM_SORTING_ORDER + 10;
    ++swallowing_;
    StartCoroutine(prop->DestructWithGarbage(destructedTransform));
    StartCoroutine(FrontWallBackAfterSwallow());
  }
  // Shutting the lid now would shut it on the other prop, which would then land beside the bin.
  if (!IsAnyPropOver(destructedTransform)) StartCoroutine(CloseGarbageCover(true));
}

engine::Routine GarbageBehaviour::FrontWallBackAfterSwallow() {
  co_await engine::WaitSeconds(kShrinkSeconds);
  co_await engine::NextFrame();  // after the prop's own wait has hidden it
  // With two props swallowed close together, the first to finish leaves the count at 1 and the
  // wall up; the second brings it to 0 and lowers it.
  if (--swallowing_ == 0 && garbageFrontLayer) garbageFrontLayer->sortingOrder = -1;
}

}  // namespace game
