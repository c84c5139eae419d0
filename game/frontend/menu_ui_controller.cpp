/*
 * Runs the home page's settings panel and its hold-to-erase reset. UI events arrive by name and
 * flip a switch or the hold flag; Update advances the reset gate, and a full hold makes ResetGame
 * wipe the saved data and start a chain of tweens. The play button and logo go, the background
 * halves slide, the mountains follow, and then the pieces return to their starting places.
 * isAvaliableToReset is false from the wipe to the end of that chain, and other home page
 * controllers read it to hold back their own actions.
 */
#include "game/frontend/menu_ui_controller.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/render_tweens.h"
#include "engine/storage/pref_store.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "game/frontend/animation_behaviour.h"
#include "game/frontend/logo_controller.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/constants.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

MenuUIController* MenuUIController::Instance = nullptr;

namespace {

void Show(engine::UIImage* image, const engine::Sprite& sprite) {
  if (image) image->sprite = sprite;
}

void SetActive(engine::UIImage* image, bool on) {
  if (image && image->gameObject()) image->gameObject()->SetActive(on);
}

void SetLocalX(engine::SceneObject* o, float x) {
  if (!o) return;
  engine::Vector3 p = o->localPosition();
  o->SetLocalPosition({x, p.y, p.z});
}

// A missing object counts as standing at x = 0, so callers can work out slide targets without a
// null check.
float LocalX(const engine::SceneObject* o) { return o ? o->localPosition().x : 0.0f; }

AnimationBehaviour* PlayButtonLoop(engine::UIButton* b) {
  return b && b->gameObject() ? b->gameObject()->GetComponent<AnimationBehaviour>() : nullptr;
}

}  // namespace

void MenuUIController::Awake() { Instance = this; }

void MenuUIController::OnDestroy() {
  // The check keeps a page destroyed after its successor has woken from clearing the successor's
  // pointer.
  if (Instance == this) Instance = nullptr;
}

void MenuUIController::Start() {
  // The stored switches must reach AudioManager first: SetMusic and SetSoundButton read them there
  // to choose the icons and to play or pause the theme.
  AudioManager::SetMusic(PlayerPrefsUtils::IS_MUSIC_ON());
  AudioManager::SetSound(PlayerPrefsUtils::IS_SOUND_ON());
  SetMusic();
  SetSoundButton();
  if (cloudsRectTransform) {
    engine::Vector2 size = cloudsRectTransform->sizeDelta;
    // The width heads for 100 times its starting value over 12000 s, which is 200 minutes; the
    // height stays the same.
    engine::tweens::Size(cloudsRectTransform, {size.x * kCloudsWidening, size.y}, kCloudsSeconds).SetOwner(this);
  }
}

void MenuUIController::Update() {
  if (engine::Input::GetBackKeyDown()) {
    engine::Log::Info("home page: the back key quits");
    engine::Runtime::Current().RequestQuit();
    return;
  }
  if (!isHoldingResetButton) return;
  // Until the gate reports a full hold, the seconds held are copied into the public fields, the
  // second one wrapped at 60.
  if (!resetGate_.Advance(engine::Time::deltaTime(), resetButtonFillCircle)) {
    timerToReset = static_cast<float>(resetGate_.heldSeconds());
    requiredSecondsToReset = static_cast<float>(std::fmod(resetGate_.heldSeconds(), 60.0));
    return;
  }
  ResetGame();
}

void MenuUIController::ResetGame() {
  engine::Log::Info("home page: reset held for ", Constants::REQUIRED_SECONDS_TO_RESET, " s; everything is erased");
  isAvaliableToReset = false;
  if (resetButtonFillCircle) resetButtonFillCircle->fillAmount = 1;
  // With isAvaliableToReset now false, SetResetFlag will ignore the lift that ends this hold, so
  // the flag is cleared here. Left set, it would keep Update advancing the gate and
  // PlayerSelectionController refusing choices.
  isHoldingResetButton = false;
  timerToReset = requiredSecondsToReset = 0;
  PlayerPrefsUtils::ResetAllSavings();
  engine::PlayerPrefs::DeleteAll();
  // Comes after DeleteAll, which would otherwise remove the two switch values written here.
  SetResetMusic();
  AnimateBackgroundPartsOnResetGame();
  engine::Tweens::DelayedCall(kSecondHalfDelay, [this] { SecondHalfOfResetAnimation(); }, this);
}

void MenuUIController::SetResetFlag(bool isHolding) {
  if (!isAvaliableToReset) return;
  resetGate_.SetHolding(isHolding, resetButtonFillCircle);
  timerToReset = requiredSecondsToReset = 0;
  isHoldingResetButton = isHolding;
}

// The comma operator runs the action and then yields true, meaning the call was handled; an
// unknown name yields false.
bool MenuUIController::OnUIEvent(std::string_view call, bool argument) {
  if (call == "ToggleSettings") return ToggleSettings(), true;
  if (call == "ToggleMusic") return ToggleMusic(), true;
  if (call == "ToggleSound") return ToggleSound(), true;
  if (call == "SetResetFlag") return SetResetFlag(argument), true;
  return false;
}

void MenuUIController::ToggleSettings() {
  bool wasOn = isSettingsOn;
  isSettingsOn = !isSettingsOn;
  if (wasOn) {
    // The countdown goes with a manual close, or it would fire later on settings that are already
    // shut.
    timeToResetSettingButtonTween.Kill();
    SettingOff();
  } else {
    SettingOn();
    resetSettingButton();
  }
}

void MenuUIController::SettingOn() {
  Show(settingButtonImage, settingButtonPressed);
  SetActive(musicButtonImage, true);
  SetActive(soundButtonImage, true);
  if (lostAndFoundBox) lostAndFoundBox->SetActive(true);
  if (playersPanel) playersPanel->SetActive(false);
}

void MenuUIController::SettingOff() {
  Show(settingButtonImage, settingButtonDefault);
  SetActive(musicButtonImage, false);
  SetActive(soundButtonImage, false);
  if (lostAndFoundBox) lostAndFoundBox->SetActive(false);
  if (playersPanel) playersPanel->SetActive(true);
}

void MenuUIController::resetSettingButton() {
  // A new countdown replaces the pending one, so the panel closes 4 s after the latest call:
  // opened at 0 s and used again at 3 s, it closes at 7 s.
  timeToResetSettingButtonTween.Kill();
  timeToResetSettingButtonTween = engine::Tweens::DelayedCall(
      kSettingsOpenSeconds,
      [this] {
        isSettingsOn = false;
        SettingOff();
      },
      this);
}

void MenuUIController::RestartPendingClosing() {
  // Start calls SetMusic and SetSoundButton while the settings are shut. Without this check they
  // would begin a countdown for a panel nobody opened.
  if (timeToResetSettingButtonTween.IsActive()) resetSettingButton();
}

void MenuUIController::ToggleMusic() {
  AudioManager::SetMusic(!AudioManager::isMusicOn);
  SetMusic();
}

void MenuUIController::ToggleSound() {
  AudioManager::SetSound(!AudioManager::isSoundOn);
  SetSoundButton();
}

void MenuUIController::SetMusic() {
  if (AudioManager::isMusicOn) {
    AudioManager::PlayMusic(backgroundMusic);
    Show(musicButtonImage, musicOn);
  } else {
    AudioManager::PauseMusic(backgroundMusic);
    Show(musicButtonImage, musicOff);
  }
  RestartPendingClosing();
}

void MenuUIController::SetSoundButton() {
  Show(soundButtonImage, AudioManager::isSoundOn ? soundOn : soundOff);
  RestartPendingClosing();
}

void MenuUIController::SetResetMusic() {
  Show(musicButtonImage, musicOn);
  Show(soundButtonImage, soundOn);
  engine::PlayerPrefs::SetInt(std::string(PrefKeys::music), 1);
  engine::PlayerPrefs::SetInt(std::string(PrefKeys::sound), 1);
}

void MenuUIController::AnimateBackgroundPartsOnResetGame() {
  // The loop is disabled as well as stopped; the ready step of SecondHalfOfResetAnimation enables
  // and restarts it once the button is back at full size.
  if (AnimationBehaviour* loop = PlayButtonLoop(playButton)) {
    loop->KillAnimation();
    loop->SetEnabled(false);
  }
  if (playButton) engine::Tweens::Scale(playButton->gameObject(), 0.0f, kPlayButtonScaleSeconds).SetOwner(this);
  if (fennoriaLogo) {
    if (auto* loop = fennoriaLogo->GetComponent<AnimationBehaviour>()) loop->KillAnimation();
    if (auto* logo = fennoriaLogo->GetComponent<LogoController>()) logo->KillLogoAnimation();
  }
  if (!backgroundLeft || !backgroundRight) {
    engine::Log::Warning("home page: the sliding background is missing a half");
    return;
  }
  backgroundRight->SetActive(true);
  // Both halves travel the same distance and so move as one picture: with the left at 0 and the
  // right at 20, the left ends at -20 and the right at 0. The distance is read before the right
  // half starts to move.
  engine::Tweens::LocalMoveX(backgroundLeft, -LocalX(backgroundRight), kSlideSeconds)
      .SetEase(engine::Ease::InOutBack)
      .SetOwner(this);
  engine::Tweens::LocalMoveX(backgroundRight, 0.0f, kSlideSeconds).SetEase(engine::Ease::InOutBack).SetOwner(this);
}

void MenuUIController::SecondHalfOfResetAnimation() {
  auto finish = [this] {
    SetLocalX(mountainPartsContainer, 0);
    // The right half must take its place from the left before the left goes back to 0. With the
    // left at -20, the right goes to 20 and then the left to 0; in the other order both would end
    // at 0.
    SetLocalX(backgroundRight, -LocalX(backgroundLeft));
    SetLocalX(backgroundLeft, 0);
    if (backgroundRight) backgroundRight->SetActive(false);
    if (fennoriaLogo) {
      fennoriaLogo->SetLocalScale({1, 1, 1});
      if (auto* logo = fennoriaLogo->GetComponent<LogoController>()) logo->StartLogoAnimation();
    }
    // The reset opens again only when this runs, after the play button has grown back. Without a
    // button it is called directly, since the flag would otherwise stay false and block resets and
    // player choices for good.
    auto ready = [this] {
      isAvaliableToReset = true;
      if (AnimationBehaviour* loop = PlayButtonLoop(playButton)) {
        loop->SetEnabled(true);
        loop->StartAnimation();
      }
    };
    if (playButton)
      engine::Tweens::Scale(playButton->gameObject(), 1.0f, kPlayButtonScaleSeconds).SetOwner(this).OnComplete(ready);
    else
      ready();
  };
  if (!mountainPartsContainer) {
    finish();
    return;
  }
  // This slide lasts 2.5 s like that of the halves but starts 0.05 s later, so they have arrived
  // by the time finish puts them back.
  engine::Tweens::LocalMoveX(mountainPartsContainer, -LocalX(backgroundRight), kSlideSeconds)
      .SetEase(engine::Ease::InOutBack)
      .SetOwner(this)
      .OnComplete(finish);
}

}  // namespace game
