/*
 * Puts one dialog's texts and actions on a reusable pop-up. Awake finds each button's label,
 * ShowDialog overwrites what the last dialog left, and Wire keeps at most one action per button by
 * remembering the listener id. References left null are skipped.
 */
#include "game/frontend/dialog_pop_up_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"

namespace game {

namespace {
engine::UIText* TextUnder(engine::UIButton* button) {
  return button && button->gameObject() ? button->gameObject()->GetComponentInChildren<engine::UIText>(true) : nullptr;
}
}  // namespace

void DialogPopUpController::Awake() {
  button1Text = TextUnder(button1);
  button2Text = TextUnder(button2);
}

// `listener` is the caller's stored id, updated in place; 0 means that nothing is attached. An
// empty action only removes the old one.
void DialogPopUpController::Wire(engine::UIButton* button, int& listener, Action action) {
  if (!button) return;
  // Only the dialog on display: the last dialog's action goes.
  if (listener) button->RemoveListener(listener);
  listener = 0;
  if (action) listener = button->AddListener(std::move(action));
}

void DialogPopUpController::ShowDialog(const std::string& message, const std::string& header,
                                       const std::string& firstText, Action firstAction,
                                       const std::string& secondText, Action secondAction) {
  if (dialogHeader) dialogHeader->text = header;
  if (dialogMessage) dialogMessage->text = message;
  if (button1Text) button1Text->text = firstText;
  Wire(button1, listener1_, std::move(firstAction));
  if (!button2) return;
  if (secondText.empty()) {
    // The old action is removed even though the button is about to be hidden, so it cannot linger
    // into a later dialog.
    Wire(button2, listener2_, {});
    button2->gameObject()->SetActive(false);
    return;
  }
  // An earlier one-button dialog may have left it hidden.
  button2->gameObject()->SetActive(true);
  if (button2Text) button2Text->text = secondText;
  Wire(button2, listener2_, std::move(secondAction));
}

void DialogPopUpController::Close() { gameObject()->SetActive(false); }

bool DialogPopUpController::OnUIEvent(std::string_view call, bool /*argument*/) {
  if (call == "Close") return Close(), true;
  return false;
}

}  // namespace game
