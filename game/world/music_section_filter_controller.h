#pragma once
// The music room's dark overlay: each lit music spot takes one step of its
// darkness away (alpha 1 - lit / maxLampNumber). One per scene. The count starts
// at zero every start and is rebuilt from the saved spots; until the first
// change the overlay keeps the alpha the scene gives it.

#include "engine/core/component.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class MusicSectionFilterController : public engine::ComponentBase<MusicSectionFilterController> {
 public:
  static constexpr const char* kTypeName = "MusicSectionFilterController";

  // The overlay of the scene, set at creation; null once it is destroyed.
  static inline MusicSectionFilterController* Instance = nullptr;

  engine::SpriteRenderer* effectSpriteRenderer = nullptr;  // the overlay, set in the scene
  float maxLampNumber = 10;
  float openedLampNumber = 0;  // lit spots

  void Awake() override;
  void OnDestroy() override;

  // +1: a spot was lit (counted up to maxLampNumber); -1: one was put out (down
  // to 0). Any other number, or a step past the ends, leaves the overlay as it is.
  void UpdateFilter(int number);
  // The overlay becomes white with alpha 1 - openedLampNumber / maxLampNumber.
  void SetSpriteRendererAlpha();
};

}  // namespace game
