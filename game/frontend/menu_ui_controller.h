#pragma once
// The home page: the title, play, the settings with the music and sound switches,
// and the reset that a finger must hold for two seconds, with its emptying ring and
// the sliding background that plays after it. The back key quits the app here.

#include <string_view>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_event.h"
#include "game/frontend/held_button_gate.h"

namespace engine {
class AudioSource;
class RectTransform;
class SceneObject;
class UIButton;
class UIImage;
}  // namespace engine

namespace game {

class MenuUIController : public engine::ComponentBase<MenuUIController>, public engine::UIEventReceiver {
 public:
  static constexpr const char* kTypeName = "MenuUIController";
  static constexpr float kSettingsOpenSeconds = 4.0f;
  static constexpr float kPlayButtonScaleSeconds = 0.25f;
  static constexpr float kSlideSeconds = 2.5f;
  static constexpr float kSecondHalfDelay = 0.05f;
  static constexpr float kCloudsWidening = 100.0f;
  static constexpr float kCloudsSeconds = 12000.0f;

  static MenuUIController* Instance;

  engine::SceneObject* fennoriaLogo = nullptr;
  engine::UIButton* playButton = nullptr;
  engine::UIImage* settingButtonImage = nullptr;
  engine::Sprite settingButtonDefault, settingButtonPressed;
  bool isSettingsOn = false;
  bool isHoldingResetButton = false;
  engine::UIImage* musicButtonImage = nullptr;
  engine::Sprite musicOn, musicOff;
  engine::UIImage* soundButtonImage = nullptr;
  engine::Sprite soundOn, soundOff;
  engine::UIImage* resetButtonFillCircle = nullptr;
  engine::SceneObject* backgroundLeft = nullptr;
  engine::SceneObject* backgroundRight = nullptr;
  engine::SceneObject* mountainPartsContainer = nullptr;
  engine::RectTransform* cloudsRectTransform = nullptr;
  engine::AudioSource* backgroundMusic = nullptr;
  float timerToReset = 0;
  float requiredSecondsToReset = 0;
  engine::Tween timeToResetSettingButtonTween;
  bool isAvaliableToReset = true;
  // Shown with the switches: the lost-and-found box (lost_and_found_controller.h).
  engine::SceneObject* lostAndFoundBox = nullptr;
  // Hidden while the settings are open: the players' pictures, which the settings' column
  // covers on narrow screens, and which must not change whose world the box acts on.
  engine::SceneObject* playersPanel = nullptr;

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // --- bound to the page's controls ---
  void ToggleSettings();
  void ToggleMusic();
  void ToggleSound();
  // True when a finger goes down on the reset button, false when it lifts.
  void SetResetFlag(bool isHolding);
  bool OnUIEvent(std::string_view call, bool argument) override;

  void SettingOn();
  void SettingOff();
  // Closes the settings 4 s from now.
  void resetSettingButton();
  void SetMusic();
  void SetSoundButton();
  // Both switches shown on and stored on; AudioManager's switches are left as they are.
  void SetResetMusic();
  void AnimateBackgroundPartsOnResetGame();

 private:
  void ResetGame();
  void SecondHalfOfResetAnimation();
  void RestartPendingClosing();
  HeldButtonGate resetGate_;
};

}  // namespace game
