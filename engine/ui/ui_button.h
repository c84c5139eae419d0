#pragma once
// A button: a pointer that goes down and comes up inside it clicks it. While pressed,
// a UIImage on the same object is tinted by pressedColor. Besides the click it tells
// of the press itself: a pointer going down on it, and that pointer lifting (inside or
// not, cancelled, or the button switched off under it).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_event.h"

namespace engine {

class UIButton : public ComponentBase<UIButton> {
 public:
  static constexpr const char* kTypeName = "UIButton";
  static constexpr uint8_t kKindTag = kind::kUIButton;
  bool interactable = true;
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  // Set by content: run on a click, on a press, and when that press ends.
  std::vector<UIEventCall> onClick;
  std::vector<UIEventCall> onPointerDown;
  std::vector<UIEventCall> onPointerUp;

  // Listeners run in the order added; returns an id for RemoveListener.
  int AddListener(std::function<void()> onClick);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  // One pointer event in screen pixels (top left). True when the button took it: a press
  // that began inside, and the moves and the release of that same pointer.
  bool HandlePointer(PointerPhase phase, Vector2 screenPoint, int pointerId = 0);
  // Clicks now when interactable and active (what a press and release inside does; tests use it).
  void Click();
  bool isPressed() const { return pressed_; }

  void OnDisable() override;

 private:
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  void Release();
  std::string Who() const;
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  bool pressed_ = false;
  int pointer_ = -1;
};

}  // namespace engine
