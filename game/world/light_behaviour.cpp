/*
 * Taps and program changes meet in SetLightState, which sets the flag first and then brings the
 * pictures, the room's cover, the music overlay, the saved state and the click in line with it.
 * The isUserAction argument decides how far a change reaches: a program change stops before the
 * storing and the sound. OnTouched gets its new state by inverting isLightOn, and GetId supplies
 * the key the container keeps that state under.
 */
#include "game/world/light_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "game/frontend/sound_manager.h"
#include "game/saved/identity.h"
#include "game/helpers/sound_names.h"
#include "game/world/music_section_filter_controller.h"
#include "game/world/sections_container_controller.h"

namespace game {

void LightBehaviour::Start() {
  // Going dark as a program change keeps "off" from being stored over the saved state before the
  // container has read it. It also needs no audio source, which is looked up only afterwards.
  SetLightState(false, false);
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

void LightBehaviour::OnTouched(const engine::Touch& touch, engine::SceneObject* /*touchedObject*/) {
  if (touch.phase != engine::TouchPhase::Ended) return;
  SetLightState(!isLightOn, true);
}

void LightBehaviour::SetLightState(bool state, bool isUserAction) {
  isLightOn = state;
  SetSpriteRenderersStates(lightOnArray, isLightOn);
  SetSpriteRenderersStates(lightOffArray, !isLightOn);
  SetRoomDarkness(isUserAction);
  if (isMusicSpot) {
    // The overlay counts lit spots from zero each start: the start-up puts every
    // spot out without a step, then lights the saved ones with one.
    if (!isUserAction && !isLightOn) return;
    if (MusicSectionFilterController::Instance)
      MusicSectionFilterController::Instance->UpdateFilter(isLightOn ? 1 : -1);
    else
      engine::Log::Warning("music spot \"", gameObject()->Path(), "\" finds no music room overlay");
  }
  if (!isUserAction) return;
  if (SectionsContainerController::Instance)
    SectionsContainerController::Instance->UpdateLightState(GetId(), isLightOn);
  else
    engine::Log::Warning("light \"", gameObject()->Path(), "\": no sections container, the state is not saved");
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::dugmesesi_1, audioSource, false);
}

void LightBehaviour::SetRoomDarkness(bool animate) {
  if (!roomDarkOverlay) return;
  // A fade still running from an earlier tap could go on writing the alpha after this change, so
  // it is ended before either branch below sets a new target.
  roomDarkTween.Kill();
  const float target = isLightOn ? 0.0f : roomDarkAlpha;
  if (animate && roomDarkFadeDuration > 0) {
    roomDarkTween = engine::tweens::Fade(roomDarkOverlay, target, roomDarkFadeDuration).SetOwner(this);
  } else {
    roomDarkOverlay->color.a = target;
  }
}

void LightBehaviour::SetSpriteRenderersStates(const std::vector<engine::SpriteRenderer*>& spriteRenderers, bool state) {
  for (engine::SpriteRenderer* r : spriteRenderers)
    if (r && r->gameObject()) r->gameObject()->SetActive(state);
}

const std::string& LightBehaviour::GetId() {
  if (IsNullOrWhiteSpace(id)) id = FormObjectId(*gameObject());
  return id;
}

}  // namespace game
