#pragma once
// Placement of a UI element inside its parent's rectangle, in reference pixels.
//
// Convention: UI layout is y-up like a page turned on its back: anchors and the pivot run
// from (0, 0) at the parent's bottom left to (1, 1) at its top right, and a positive
// anchoredPosition.y moves up. (Screen points elsewhere in the engine are top-left,
// y down; placements convert.) The object's local position (x, y, reference pixels, y up)
// adds to anchoredPosition, and its local scale (x, y) and z rotation turn and scale the
// element and its children about the pivot: whatever moves objects moves UI elements.

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"
#include "engine/render/affine2d.h"

namespace engine {

class Canvas;
class SceneObject;

// Where an element is: its rectangle in canvas space (screen pixels, y up, origin at the
// screen's bottom left) and the map from canvas space to screen pixels (top left, y down).
struct UIPlacement {
  Rect rect;
  Affine2D toScreen;
  float scale = 1;  // the canvas's screen pixels per reference pixel
};

class RectTransform : public ComponentBase<RectTransform> {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  static constexpr uint8_t kKindTag = kind::kRectTransform;
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};  // the pivot from the anchors' reference point, reference pixels
  Vector2 sizeDelta{100, 100};     // size beyond the anchors' span, reference pixels
  // Above 0: the element, and all under it, shrinks about its pivot to stay within this
  // share of its parent's width (a title that must keep clear of corner buttons on a
  // narrow screen). It never grows.
  float maxWidthOfParent = 0;

  // The element's placement now, worked out from its canvas down. False when the object
  // is under no canvas.
  bool Placement(UIPlacement& out) const;
  // True when the screen point (pixels, top left) falls inside the element as drawn.
  bool ContainsScreenPoint(Vector2 screenPoint) const;
};

// The placement of a canvas's own object: the whole screen.
UIPlacement CanvasPlacement(const Canvas& canvas, int screenWidth, int screenHeight);
// The placement of `child` (with its RectTransform, or null to take the parent's rectangle).
UIPlacement PlaceChild(const UIPlacement& parent, const RectTransform* rt, const SceneObject& child);
// True when the screen point falls inside `placement`'s rectangle as drawn.
bool PlacementContains(const UIPlacement& placement, Vector2 screenPoint);

}  // namespace engine
