#include "game/world/light_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/helpers/identity.h"
#include "game/world/sections_container_controller.h"

namespace game {

void LightBehaviour::Start() {
  SetLightState(false, false);
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

void LightBehaviour::SetLightState(bool state, bool isUserAction) {
  isLightOn = state;
  SetSpriteRenderersStates(lightOnArray, isLightOn);
  SetSpriteRenderersStates(lightOffArray, !isLightOn);
  // A music spot put out by the program leaves the room's overlay alone; the
  // overlay itself comes with the music room.
  if (isMusicSpot && !isUserAction && !isLightOn) return;
  if (isUserAction && SectionsContainerController::Instance)
    SectionsContainerController::Instance->UpdateLightState(GetId(), isLightOn);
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
