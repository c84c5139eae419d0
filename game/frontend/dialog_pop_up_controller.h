#pragma once
// The dialog pop-up: a title, a message and one or two buttons, each running the
// action of the dialog on display. Its buttons close it ("Close" from content).

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/ui_event.h"

namespace engine {
class UIButton;
class UIText;
}  // namespace engine

namespace game {

class DialogPopUpController : public engine::ComponentBase<DialogPopUpController>, public engine::UIEventReceiver {
 public:
  static constexpr const char* kTypeName = "DialogPopUpController";
  using Action = std::function<void()>;

  engine::UIText* dialogHeader = nullptr;
  engine::UIText* dialogMessage = nullptr;
  engine::UIButton* button1 = nullptr;
  engine::UIText* button1Text = nullptr;  // found at creation
  engine::UIButton* button2 = nullptr;
  engine::UIText* button2Text = nullptr;  // found at creation

  void Awake() override;
  // Fills the texts and wires the buttons; an empty second text hides button 2.
  void ShowDialog(const std::string& dialogMessage, const std::string& dialogHeader = "",
                  const std::string& button1Text = "Sil", Action button1Action = {},
                  const std::string& button2Text = "Kaydet", Action button2Action = {});
  // Hides the pop-up.
  void Close();
  bool OnUIEvent(std::string_view call, bool argument) override;

 private:
  void Wire(engine::UIButton* button, int& listener, Action action);
  int listener1_ = 0;
  int listener2_ = 0;
};

}  // namespace game
