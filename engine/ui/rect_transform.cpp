/*
 * Works out where a UI element lies on the screen and whether a point hits it. Placement climbs to
 * the nearest canvas, then comes back down through PlaceChild, each step turning the parent's
 * UIPlacement into the child's. An object's own scale and rotation go into toScreen, not into the
 * rectangle, so PlacementContains takes the point back through the inverse map.
 */
#include "engine/ui/rect_transform.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

UIPlacement CanvasPlacement(const Canvas& canvas, int w, int h) {
  UIPlacement p;
  p.rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  p.toScreen = {1, 0, 0, -1, 0, static_cast<float>(h)};
  p.scale = canvas.ScaleFactor(w, h);
  return p;
}

UIPlacement PlaceChild(const UIPlacement& parent, const RectTransform* rt, const SceneObject& child) {
  UIPlacement out = parent;
  Vector2 pivotPos = parent.rect.center();
  if (rt) {
    const Rect& P = parent.rect;
    float s = parent.scale;
    float ax0 = P.x + rt->anchorMin.x * P.width, ax1 = P.x + rt->anchorMax.x * P.width;
    float ay0 = P.y + rt->anchorMin.y * P.height, ay1 = P.y + rt->anchorMax.y * P.height;
    float w = ax1 - ax0 + rt->sizeDelta.x * s, h = ay1 - ay0 + rt->sizeDelta.y * s;
    if (rt->maxWidthOfParent > 0 && w > rt->maxWidthOfParent * P.width && w > 0) {
      // With a parent 1000 wide, a limit of 0.5 and w at 800, fit is 0.625: w becomes 500 and h
      // shrinks alike. out.scale passes the shrink on to the children, while the offset below
      // still uses the parent's scale.
      const float fit = rt->maxWidthOfParent * P.width / w;
      w *= fit;
      h *= fit;
      out.scale *= fit;
    }
    // The object's own local position adds to the anchored one, so tweens and clips that
    // move objects move UI elements too.
    Vector3 lp = child.localPosition();
    pivotPos = {ax0 + (ax1 - ax0) * rt->pivot.x + (rt->anchoredPosition.x + lp.x) * s,
                ay0 + (ay1 - ay0) * rt->pivot.y + (rt->anchoredPosition.y + lp.y) * s};
    out.rect = {pivotPos.x - w * rt->pivot.x, pivotPos.y - h * rt->pivot.y, w, h};
  }
  Vector3 sc = child.localScale();
  float angle = child.localEulerAngles().z;
  if (sc.x != 1 || sc.y != 1 || angle != 0) {
    // Applied right to left: the pivot moves to the origin, scale and turn happen there, and it
    // moves back before the parent's map.
    out.toScreen = parent.toScreen * Affine2D::Translate(pivotPos.x, pivotPos.y) * Affine2D::Rotate(angle) *
                   Affine2D::Scale(sc.x, sc.y) * Affine2D::Translate(-pivotPos.x, -pivotPos.y);
  }
  return out;
}

bool PlacementContains(const UIPlacement& p, Vector2 screenPoint) {
  // A zero scale here or in a parent leaves no inverse, so such an element contains no point.
  if (std::fabs(p.toScreen.Determinant()) < 1e-12f) return false;
  return p.rect.Contains(p.toScreen.Inverse().Apply(screenPoint));
}

bool RectTransform::Placement(UIPlacement& out) const {
  const SceneObject* obj = gameObject();
  if (!obj) return false;
  std::vector<const SceneObject*> chain;
  const Canvas* canvas = nullptr;
  for (const SceneObject* o = obj; o; o = o->parent()) {
    // Stopping before the push keeps the canvas's own local transform out of the result.
    if ((canvas = FindKind<const Canvas>(*o))) break;
    chain.push_back(o);
  }
  if (!canvas) return false;
  out = CanvasPlacement(*canvas, Screen::width(), Screen::height());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) out = PlaceChild(out, FindKind<const RectTransform>(**it), **it);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  UIPlacement p;
  return Placement(p) && PlacementContains(p, screenPoint);
}

}  // namespace engine
