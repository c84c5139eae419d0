/*
 * Keeps a single manager reachable through Instance and shows dialogs through one cached pop-up.
 * ShowDialog drops the cached pointer if its object has died, makes a new copy under the canvas if
 * needed, activates it, and then passes texts and actions to its DialogPopUpController.
 */
#include "game/frontend/dialog_manager.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/frontend/dialog_pop_up_controller.h"

namespace game {

DialogManager* DialogManager::Instance = nullptr;

namespace {
constexpr const char* kMainCanvasTag = "MainCanvas";
}

void DialogManager::Awake() {
  engine::Runtime& rt = engine::Runtime::Current();
  // A duplicate leaves before touching Instance, so the first manager stays in charge.
  if (Instance && Instance != this) {
    rt.Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::SceneObject* root = gameObject();
  while (root->parent()) root = root->parent();
  rt.DontDestroyOnLoad(root);
}

void DialogManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the surviving manager.
  if (Instance == this) Instance = nullptr;
}

void DialogManager::ShowDialog(const std::string& dialogMessage, const std::string& dialogHeader,
                               const std::string& button1Text, Action button1Action, const std::string& button2Text,
                               Action button2Action) {
  engine::Runtime& rt = engine::Runtime::Current();
  engine::SceneObject* canvas = rt.FindWithTag(kMainCanvasTag);
  // The raw pointer cannot tell that its object is gone; the expired token can, so this test has
  // to come before the pointer is used.
  if (popUpLife_.expired()) dialogPopUp_ = nullptr;
  if (!dialogPopUp_) {
    // A canvas is required only to make a new copy; a living pop-up is reused without one.
    if (!canvas) {
      engine::Log::Warning("dialog: no object tagged \"", kMainCanvasTag, "\" to show \"", dialogMessage, "\" on");
      return;
    }
    if (!dialogPopUpTemplate) {
      engine::Log::Warning("dialog: ", gameObject()->Path(), " has no pop-up template");
      return;
    }
    dialogPopUp_ = rt.Instantiate(*dialogPopUpTemplate, canvas, false);
    popUpLife_ = dialogPopUp_->lifeToken();
  }
  dialogPopUp_->SetActive(true);  // wakes a new copy, so its controller finds its texts
  auto* popUp = dialogPopUp_->GetComponentInChildren<DialogPopUpController>();
  if (!popUp) {
    engine::Log::Warning("dialog: the pop-up has no DialogPopUpController");
    return;
  }
  popUp->ShowDialog(dialogMessage, dialogHeader, button1Text, std::move(button1Action), button2Text,
                    std::move(button2Action));
}

void DialogManager::OnError(const std::string& errorMessage, const std::string& /*stackTrace*/, LogType logType) {
  // The empty second text makes the controller hide button 2, leaving one button with no action of
  // its own.
  if (logType == LogType::Error) ShowDialog(errorMessage, "Hata", "Tamam", {}, "", {});
}

}  // namespace game
