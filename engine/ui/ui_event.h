#pragma once
// Calls a UI element makes on content's behalf: a scene file names the object and the
// operation ("target", "call", an optional bool "argument"), and a component on that
// object that derives from UIEventReceiver runs it.
//
//   class Menu : public ComponentBase<Menu>, public UIEventReceiver {
//     bool OnUIEvent(std::string_view call, bool argument) override {
//       if (call == "SetResetFlag") return SetResetFlag(argument), true;
//       return false;
//     }
//   };

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

class UIEventReceiver {
 public:
  // Runs the operation `call`; false when this receiver has none of that name.
  virtual bool OnUIEvent(std::string_view call, bool argument) = 0;
  virtual ~UIEventReceiver() = default;
};

struct UIEventCall {
  SceneObject* target = nullptr;
  std::string call;
  bool argument = false;
};

// Runs each call in order on the receivers of its target. A target whose receivers all
// refuse the name is logged; one that is being destroyed is skipped.
void InvokeUIEvents(const std::vector<UIEventCall>& calls, std::string_view from);

}  // namespace engine
