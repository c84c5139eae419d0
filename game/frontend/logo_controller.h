#pragma once
// The title logo: its letters grow in one after another, then its shadow fades in
// and the logo's own looping animation starts.

#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace engine {
class SceneObject;
class UIImage;
}  // namespace engine

namespace game {

class LogoController : public engine::ComponentBase<LogoController> {
 public:
  static constexpr const char* kTypeName = "LogoController";
  static constexpr float kLetterGrowSeconds = 0.8f;
  static constexpr float kLetterStagger = 0.1f;
  static constexpr float kShadowDelay = 1.0f;
  static constexpr float kShadowFadeSeconds = 0.8f;

  std::vector<engine::SceneObject*> letters;  // in order
  engine::UIImage* shadowImage = nullptr;

  void Start() override { StartLogoAnimation(); }
  // Letter i grows to full size over 0.8 s after (i + 1) x 0.1 s, bouncing; the shadow
  // fades in after 1 s, and then the logo's AnimationBehaviour runs.
  void StartLogoAnimation();
  // Shadow hidden, logo at full size, every letter at nothing, at once.
  void KillLogoAnimation();

 private:
  std::vector<engine::Tween> tweens_;
};

}  // namespace game
