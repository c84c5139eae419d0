#pragma once
// Draws every canvas of the active and the kept scene after the world, and routes
// pointers to buttons. The input module calls HandlePointer for each pointer event and
// leaves to the world what it returns false for.

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;
class UIButton;

class UISystem : public ScreenLayer {
 public:
  void DrawScreen(RenderContext& context) override;

  // Routes one pointer event: a press goes to the topmost raycast target under it (and to
  // the button on it or above it); that pointer's later events go to the same place.
  // True when the UI took the event (the world should not see it): a pointer that went
  // down on the UI belongs to the UI until it is released.
  bool HandlePointer(PointerPhase phase, Vector2 screenPoint, int pointerId = 0);
  // True when a raycast target of the UI is under the screen point.
  bool IsPointerOverUI(Vector2 screenPoint) const { return Raycast(screenPoint) != nullptr; }
  // The object of the topmost raycast target under the screen point, or null.
  SceneObject* Raycast(Vector2 screenPoint) const;

 private:
  using Visitor = std::function<void(const SceneObject&, const UIPlacement&)>;
  // Visits every active element in drawing order.
  void Walk(const Visitor& visit) const;
  // Pointers that went down on the UI, with the button they pressed (if any).
  struct Capture {
    UIButton* button = nullptr;
    std::weak_ptr<const void> life;
  };
  std::unordered_map<int, Capture> captured_;
};

}  // namespace engine
