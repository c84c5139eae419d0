/*
 * A press on the box arrives by name through OnUIEvent and sets the gate's holding state; Update
 * then feeds the gate the frame time until it reports a full hold. BringHome restores the props,
 * pops the box and plays the sound. Presses, lifts and a finished hold also restart the menu's
 * closing countdown.
 */
#include "game/frontend/lost_and_found_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_image.h"
#include "game/frontend/menu_ui_controller.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/constants.h"
#include "game/saved/lost_and_found.h"

namespace game {

namespace {

// The reset's slide is running: the world is being erased, nothing to bring back.
bool ResetRunning() { return MenuUIController::Instance && !MenuUIController::Instance->isAvaliableToReset; }

// Gives the hold its full two seconds before the settings close by themselves.
void KeepSettingsOpen() {
  MenuUIController* menu = MenuUIController::Instance;
  // A closed settings panel has nothing to keep open, so no new countdown is started for it.
  if (menu && menu->isSettingsOn) menu->resetSettingButton();
}

}  // namespace

void LostAndFoundController::SetHoldFlag(bool isHolding) {
  // Just the press is refused during a reset. A lift must still reach the gate, or it would stay
  // held and Update would go on counting.
  if (isHolding && ResetRunning()) return;
  gate_.SetHolding(isHolding, fillRing);
  KeepSettingsOpen();
}

bool LostAndFoundController::OnUIEvent(std::string_view call, bool argument) {
  if (call == "SetHoldFlag") return SetHoldFlag(argument), true;
  return false;
}

void LostAndFoundController::Update() {
  if (gate_.Advance(engine::Time::deltaTime(), fillRing)) BringHome();
}

// A box hidden under the finger may get no lift event, so the hold ends here.
void LostAndFoundController::OnDisable() { gate_.SetHolding(false, fillRing); }

void LostAndFoundController::BringHome() {
  engine::Log::Info("home page: lost and found held for ", Constants::REQUIRED_SECONDS_TO_RESET, " s");
  BringLostPropsHomeInStore();
  KeepSettingsOpen();
  engine::SceneObject* box = gameObject();
  // Starting from 1 keeps a repeated pop from resting at a swollen size; the two Yoyo loops go 1
  // to 1.2 and back, 0.15 s each way.
  box->SetLocalScale({1, 1, 1});
  engine::Tweens::Scale(box, kPopScale, kPopSeconds).SetEase(engine::Ease::OutQuad).SetLoops(2, engine::LoopType::Yoyo).SetOwner(this);
  AudioManager::Play(foundSound);
}

}  // namespace game
