#pragma once
// The in-game button that calls the school bus: a tappable object in the world
// that tells its owner when a finger lifts off it while it is enabled, and shows
// an on or an off picture. Its first press ever is remembered and dismisses the
// tutorial's first hand.

#include <functional>

#include "engine/render/sprite.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class TutorialController;

class UIButtonBehaviour : public OnTouchListenerBase<UIButtonBehaviour> {
 public:
  static constexpr const char* kTypeName = "UIButtonBehaviour";

  engine::Sprite buttonOffSprite;
  engine::Sprite buttonOnSprite;
  engine::SpriteRenderer* buttonSpriteRenderer = nullptr;
  std::function<void()> OnClicked;  // set by the owner at run time
  bool isButtonEnabled = true;
  TutorialController* tutorialController = nullptr;

  // SetButtonPositionOnScreen.
  void Start() override;
  // A finger lifted off it: the press, when enabled.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;
  // The on picture when true, the off picture when false.
  void SetButtonSprite(bool isButtonOn);
  // Placed for a 4:3 screen at its right side, it keeps to the right edge of any
  // other: moved right by as much as the screen is wider than 4:3 (left when narrower).
  void SetButtonPositionOnScreen();
};

}  // namespace game
