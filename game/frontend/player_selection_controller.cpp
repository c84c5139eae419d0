/*
 * Marks the chosen player's picture and changes the choice on a tap. OnUIEvent takes the number
 * from the event's name, and ChoosePlayer checks it against the pictures, the reset and the
 * loading state. An accepted choice goes to the player stores, the audio switches are read again,
 * the menu is refreshed and Show rescales the pictures. Where there are no stores, chosen_ holds
 * the choice instead.
 */
#include "game/frontend/player_selection_controller.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/storage/player_stores.h"
#include "engine/tween/tween_system.h"
#include "game/frontend/loading_controller.h"
#include "game/frontend/menu_ui_controller.h"
#include "game/helpers/audio_manager.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

void PlayerSelectionController::Start() { Show(chosenPlayer(), false); }

int PlayerSelectionController::chosenPlayer() const {
  const engine::PlayerStores* stores = engine::PlayerStores::Current();
  return stores ? stores->player() : chosen_;
}

bool PlayerSelectionController::OnUIEvent(std::string_view call, bool /*argument*/) {
  constexpr std::string_view kCall = "ChoosePlayer";
  if (!call.starts_with(kCall)) return false;
  int player = 0;
  std::string_view number = call.substr(kCall.size());
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), player);
  // The number must fill the whole rest of the name: "ChoosePlayer2" gives 2, while "ChoosePlayer"
  // and "ChoosePlayer2x" are not handled.
  if (ec != std::errc() || end != number.data() + number.size()) return false;
  ChoosePlayer(player);
  return true;
}

void PlayerSelectionController::ChoosePlayer(int player) {
  if (player < 1 || player > static_cast<int>(players.size())) {
    engine::Log::Warning("home page: there is no picture for player ", player);
    return;
  }
  // A reset held with one finger must not erase the world another finger just chose.
  if (menu && (menu->isHoldingResetButton || !menu->isAvaliableToReset)) {
    engine::Log::Info("home page: player ", player, " is not chosen while the reset is held or running");
    return;
  }
  if (loading && loading->isLoading()) return;
  if (engine::PlayerStores* stores = engine::PlayerStores::Current()) {
    // A refused choice returns before the switches, icons and pictures have been touched.
    if (!stores->Choose(player)) return;
  } else {
    chosen_ = player;
  }
  // The switches shown are the new player's own.
  const bool musicWasOn = AudioManager::isMusicOn;
  // Read only after the choice has been made, so that the preferences are those of the new player;
  // the old music state was noted just before this overwrites it.
  AudioManager::SetMusic(PlayerPrefsUtils::IS_MUSIC_ON());
  AudioManager::SetSound(PlayerPrefsUtils::IS_SOUND_ON());
  if (menu) {
    if (AudioManager::isMusicOn != musicWasOn) menu->SetMusic();  // a playing theme is not started again
    menu->SetSoundButton();
  }
  Show(player, true);
  AudioManager::Play(chooseSound);
}

void PlayerSelectionController::Show(int player, bool animate) {
  for (size_t i = 0; i < players.size(); ++i) {
    // Pictures are indexed from 0 and players from 1, so player 2 is players[1].
    const bool chosen = static_cast<int>(i) + 1 == player;
    if (i < chosenRings.size() && chosenRings[i]) chosenRings[i]->SetActive(chosen);
    engine::SceneObject* picture = players[i];
    if (!picture) continue;
    const float scale = chosen ? kChosenScale : 1.0f;
    // Stops a scaling still running from an earlier choice, which would otherwise pull the picture
    // towards its old size.
    engine::Tweens::Kill(picture);
    if (animate)
      engine::Tweens::Scale(picture, scale, kScaleSeconds).SetEase(engine::Ease::OutBack).SetOwner(this);
    else
      picture->SetLocalScale({scale, scale, 1});
  }
}

}  // namespace game
