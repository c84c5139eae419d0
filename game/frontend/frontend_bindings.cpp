/*
 * Connects scene data to the front-end components. The codec turns one JSON row into a Sound,
 * stopping at the first problem with a message in `error`, while RegisterFrontendComponents lists
 * each component type and ties JSON keys to its members. Members left out of the list are run-time
 * state or are filled in by the component's own code, as with the labels of the dialog buttons.
 */
#include "game/frontend/frontend_bindings.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "engine/json/json_read.h"
#include "engine/render/render_bindings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/frontend/animation_behaviour.h"
#include "game/frontend/dialog_manager.h"
#include "game/frontend/dialog_pop_up_controller.h"
#include "game/frontend/fbs.h"
#include "game/frontend/loading_controller.h"
#include "game/frontend/logo_controller.h"
#include "game/frontend/photo_controller.h"
#include "game/frontend/lost_and_found_controller.h"
#include "game/frontend/menu_ui_controller.h"
#include "game/frontend/player_selection_controller.h"
#include "game/frontend/screen_video_controller.h"
#include "game/frontend/splash.h"
#include "game/frontend/tutorial_controller.h"
#include "game/frontend/ui_button_behaviour.h"

namespace engine {

// Checks the shape of the row first, then reads Name, clip and music flag in that order, because
// the clip may depend on the name. `out` is written as the parts succeed, so after a false return
// it can hold a new Name beside an old clip; callers should use it only on true.
bool FieldCodec<game::Sound>::Read(const nlohmann::json& value, game::Sound& out, FieldReadContext& ctx,
                                    std::string& error) {
  if (!value.is_object()) {
    error = "expected a sound row {\"Name\": ..., \"audioClip\": ..., \"isMusic\": ...}, got " + DescribeJson(value);
    return false;
  }
  // Unknown keys are refused so that a misspelling such as "ismusic" is reported instead of being
  // passed over as an absent optional member.
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it.key() != "Name" && it.key() != "audioClip" && it.key() != "isMusic") {
      error = "unknown member \"" + it.key() + "\" in a sound row";
      return false;
    }
  auto name = value.find("Name");
  // Name is the one required member, as the default clip is derived from it.
  if (name == value.end()) {
    error = "a sound row needs a \"Name\"";
    return false;
  }
  // A name may be given as text or as a number; the text form must match a known sound name.
  if (name->is_string()) {
    auto parsed = game::ParseSoundName(name->get<std::string>());
    if (!parsed) {
      error = "no sound named " + DescribeJson(*name);
      return false;
    }
    out.Name = *parsed;
  } else {
    // Starts outside the valid range, so a value that was never filled in could not pass as sound
    // 0.
    int n = -1;
    if (!ReadJson(*name, n, error)) return false;
    // The cast below does no checking of its own, so the range is tested here: 0 is the lowest
    // number accepted and kSoundNamesCount - 1 the highest, while kSoundNamesCount itself is
    // refused.
    if (n < 0 || n >= game::kSoundNamesCount) {
      error = "no sound numbered " + std::to_string(n);
      return false;
    }
    out.Name = static_cast<game::SoundNames>(n);
  }
  auto clip = value.find("audioClip");
  // The fallback is built as a JSON string so that it takes the same path through the clip codec
  // as a written value. A row {"Name": 25} asks for the clip called whatever SoundNameText gives
  // for sound 25, and fails if the codec cannot read that clip.
  nlohmann::json clipName = clip != value.end() ? *clip : nlohmann::json(std::string(game::SoundNameText(out.Name)));
  if (!FieldCodec<AudioClipPtr>::Read(clipName, out.audioClip, ctx, error)) return false;
  auto music = value.find("isMusic");
  // An absent flag leaves out.isMusic as the caller passed it; one that is present but unreadable
  // fails the whole row.
  if (music != value.end() && !ReadJson(*music, out.isMusic, error)) return false;
  return true;
}

}  // namespace engine

namespace game {

// In each Field call the string is the key used in scene data and the pointer is the member it
// fills. The compiler checks only the pointer, so renaming a member is harmless to existing scenes
// as long as its string stays, whereas changing a string needs the same change in the data.
void RegisterFrontendComponents(engine::ComponentRegistry& r) {
  // The rows of `sounds` are what the Sound codec above reads.
  r.Add<SoundManager>()
      .Field("isSoundOn", &SoundManager::isSoundOn)
      .Field("isMusicOn", &SoundManager::isMusicOn)
      .Field("sounds", &SoundManager::sounds);
  // Registered without fields: the type is known to the registry, but no key is bound to a member.
  r.Add<Splash>();
  // The order of `letters` matters, since a letter's index sets how long it waits before it grows.
  r.Add<LogoController>().Field("letters", &LogoController::letters).Field("shadowImage", &LogoController::shadowImage);
  // Both the rotate and the scale settings are bound whatever the type; the type decides which set
  // the loop reads.
  r.Add<AnimationBehaviour>()
      .Field("animationType", &AnimationBehaviour::animationType)
      .Field("animationDelay", &AnimationBehaviour::animationDelay)
      .Field("initialRotateVector", &AnimationBehaviour::initialRotateVector)
      .Field("finalRotateVector", &AnimationBehaviour::finalRotateVector)
      .Field("rotateTimeOut", &AnimationBehaviour::rotateTimeOut)
      .Field("initialScaleVector", &AnimationBehaviour::initialScaleVector)
      .Field("finalScaleVector", &AnimationBehaviour::finalScaleVector)
      .Field("scaleTimeOut", &AnimationBehaviour::scaleTimeOut);
  r.Add<MenuUIController>()
      .Field("fennoriaLogo", &MenuUIController::fennoriaLogo)
      .Field("playButton", &MenuUIController::playButton)
      .Field("settingButtonImage", &MenuUIController::settingButtonImage)
      .Field("settingButtonDefault", &MenuUIController::settingButtonDefault)
      .Field("settingButtonPressed", &MenuUIController::settingButtonPressed)
      .Field("isSettingsOn", &MenuUIController::isSettingsOn)
      .Field("musicButtonImage", &MenuUIController::musicButtonImage)
      .Field("musicOn", &MenuUIController::musicOn)
      .Field("musicOff", &MenuUIController::musicOff)
      .Field("soundButtonImage", &MenuUIController::soundButtonImage)
      .Field("soundOn", &MenuUIController::soundOn)
      .Field("soundOff", &MenuUIController::soundOff)
      .Field("resetButtonFillCircle", &MenuUIController::resetButtonFillCircle)
      .Field("backgroundLeft", &MenuUIController::backgroundLeft)
      .Field("backgroundRight", &MenuUIController::backgroundRight)
      .Field("mountainPartsContainer", &MenuUIController::mountainPartsContainer)
      .Field("cloudsRectTransform", &MenuUIController::cloudsRectTransform)
      .Field("backgroundMusic", &MenuUIController::backgroundMusic)
      .Field("lostAndFoundBox", &MenuUIController::lostAndFoundBox)
      .Field("playersPanel", &MenuUIController::playersPanel);
  r.Add<LostAndFoundController>()
      .Field("fillRing", &LostAndFoundController::fillRing)
      .Field("foundSound", &LostAndFoundController::foundSound);
  // The two lists are independent: a picture and a character group are drawn separately, so their
  // lengths need not match.
  r.Add<LoadingController>()
      .Field("loadingBackgrounds", &LoadingController::loadingBackgrounds)
      .Field("loadingBackgroundObjects", &LoadingController::loadingBackgroundObjects)
      .Field("loadingBarFill", &LoadingController::loadingBarFill)
      .Field("loadingBackground", &LoadingController::loadingBackground)
      .Field("loadingContainer", &LoadingController::loadingContainer);
  r.Add<PlayerSelectionController>()
      .Field("players", &PlayerSelectionController::players)
      .Field("chosenRings", &PlayerSelectionController::chosenRings)
      .Field("menu", &PlayerSelectionController::menu)
      .Field("loading", &PlayerSelectionController::loading)
      .Field("chooseSound", &PlayerSelectionController::chooseSound);
  r.Add<ScreenVideoController>();
  // Only the template comes from the scene; the pop-up shown is a copy made on the first dialog.
  r.Add<DialogManager>().Field("dialogPopUpTemplate", &DialogManager::dialogPopUpTemplate);
  // button1Text and button2Text are not bound because Awake overwrites them with the labels found
  // under the buttons.
  r.Add<DialogPopUpController>()
      .Field("dialogHeader", &DialogPopUpController::dialogHeader)
      .Field("dialogMessage", &DialogPopUpController::dialogMessage)
      .Field("button1", &DialogPopUpController::button1)
      .Field("button2", &DialogPopUpController::button2);
  r.Add<FBS>();
  r.Add<TutorialController>()
      .Field("tutorialHand1", &TutorialController::tutorialHand1)
      .Field("tutorialHand2", &TutorialController::tutorialHand2);
  r.Add<PhotoController>()
      .Field("hiddenInPhoto", &PhotoController::hiddenInPhoto)
      .Field("flash", &PhotoController::flash)
      .Field("shutterSound", &PhotoController::shutterSound);
  r.Add<UIButtonBehaviour>()
      .Field("buttonOffSprite", &UIButtonBehaviour::buttonOffSprite)
      .Field("buttonOnSprite", &UIButtonBehaviour::buttonOnSprite)
      .Field("buttonSpriteRenderer", &UIButtonBehaviour::buttonSpriteRenderer)
      .Field("isButtonEnabled", &UIButtonBehaviour::isButtonEnabled)
      .Field("tutorialController", &UIButtonBehaviour::tutorialController);
}

}  // namespace game
