/*
 * Turns a count of lit spots into the overlay's transparency. LightBehaviour reaches it through
 * Instance with steps of +1 or -1, and only an accepted step goes on to recolour the sprite.
 */
#include "game/world/music_section_filter_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void MusicSectionFilterController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second music room overlay \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
}

void MusicSectionFilterController::OnDestroy() {
  // Only the current holder clears the pointer, so a replaced overlay that is destroyed later does
  // not unset its successor.
  if (Instance == this) Instance = nullptr;
}

void MusicSectionFilterController::UpdateFilter(int number) {
  // With 10 lamps the step from 9 to 10 passes and the next is refused. At 3 lit the alpha becomes
  // 1 - 3/10 = 0.7.
  if (number == 1 && openedLampNumber <= maxLampNumber - 1) {
    openedLampNumber += 1;
  } else if (number == -1 && openedLampNumber >= 1) {
    openedLampNumber -= 1;
  } else {
    if (number != 1 && number != -1) engine::Log::Warning("UpdateFilter: step ", number, " is neither +1 nor -1");
    return;
  }
  SetSpriteRendererAlpha();
}

void MusicSectionFilterController::SetSpriteRendererAlpha() {
  if (!effectSpriteRenderer) {
    engine::Log::Warning("music room overlay \"", gameObject()->Path(), "\" has no sprite renderer");
    return;
  }
  // A scene that sets no lamps at all must not divide by zero: then fully clear.
  const float alpha = maxLampNumber > 0 ? 1.0f - openedLampNumber / maxLampNumber : 0.0f;
  effectSpriteRenderer->color = {1, 1, 1, alpha};
}

}  // namespace game
