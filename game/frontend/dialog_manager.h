#pragma once
// The dialog service: one pop-up on the screen's main canvas (tagged "MainCanvas"),
// made once from its template and reused. The manager lives from its first scene to
// the end of the app; a second one destroys itself.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class DialogPopUpController;

// The kinds of log entry OnError hears; Error is 0.
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class DialogManager : public engine::ComponentBase<DialogManager> {
 public:
  static constexpr const char* kTypeName = "DialogManager";
  using Action = std::function<void()>;

  static DialogManager* Instance;

  engine::SceneObject* dialogPopUpTemplate = nullptr;  // kept inactive

  void Awake() override;
  void OnDestroy() override;

  void ShowDialog(const std::string& dialogMessage, const std::string& dialogHeader = "Hata",
                  const std::string& button1Text = "Tamam", Action button1Action = {},
                  const std::string& button2Text = "", Action button2Action = {});
  // A log listener: an Error entry shows its message; other kinds show nothing.
  void OnError(const std::string& errorMessage, const std::string& stackTrace, LogType logType);

  // The pop-up made so far, or null.
  engine::SceneObject* dialogPopUp() const { return dialogPopUp_; }

 private:
  engine::SceneObject* dialogPopUp_ = nullptr;
  // The pop-up hangs under a scene's canvas and goes with that scene.
  std::weak_ptr<const void> popUpLife_;
};

}  // namespace game
