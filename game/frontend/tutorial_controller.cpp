/*
 * Shows and hides the two pointing hands and publishes the scene's controller through Instance.
 * Whether the tutorial is done is read from the preferences at each question, with no copy kept
 * here, so a change in the store counts at once.
 */
#include "game/frontend/tutorial_controller.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/storage/pref_store.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

namespace {
const std::string kDone(PrefKeys::BOOL_TUTORIAL_IS_DONE);

void Show(engine::SceneObject* hand, bool state, const char* which) {
  if (hand)
    hand->SetActive(state);
  else
    engine::Log::Warning("the tutorial has no ", which, " hand to ", state ? "show" : "hide");
}
}  // namespace

void TutorialController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second tutorial \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  // The newest controller wins; the earlier one is only reported, not destroyed.
  Instance = this;
}

void TutorialController::OnDestroy() {
  // A replaced controller that is destroyed later must not clear the pointer to its successor.
  if (Instance == this) Instance = nullptr;
}

bool TutorialController::IsTutorialNotDone() { return engine::PlayerPrefs::GetInt(kDone, 0) == 0; }

void TutorialController::Start() {
  // Only an absent key is written: a stored 1 must survive, or the tutorial would return at every
  // start.
  if (!engine::PlayerPrefs::HasKey(kDone)) engine::PlayerPrefs::SetInt(kDone, 0);
  if (IsTutorialNotDone()) SetStateTutorialFirstAnim(true);
}

void TutorialController::SetStateTutorialFirstAnim(bool state) { Show(tutorialHand1, state, "first"); }
void TutorialController::SetStateTutorialSecondAnim(bool state) { Show(tutorialHand2, state, "second"); }

}  // namespace game
