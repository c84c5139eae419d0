#pragma once
// The root of screen-space UI. Everything under it with a RectTransform is placed in
// reference pixels scaled to the screen and drawn after the world, in hierarchy order;
// canvases draw by sortingOrder, then scene order.

#include <cmath>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"

namespace engine {

class Canvas : public ComponentBase<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static constexpr uint8_t kKindTag = kind::kCanvas;
  Vector2 referenceResolution{1920, 1080};
  // 0: scale by the width ratio, 1: by the height ratio, between: a blend of the two.
  float matchWidthOrHeight = 1;
  int sortingOrder = 0;

  Canvas() = default;
  Canvas(const Canvas& other) : ComponentBase<Canvas>(other), referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight), sortingOrder(other.sortingOrder) {}
  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  // The canvases enabled on active objects now, in no set order: the UI draws these
  // instead of looking through every object for one each frame.
  static const std::vector<Canvas*>& Enabled();

  // Screen pixels per reference pixel on a screen of this size.
  float ScaleFactor(int screenWidth, int screenHeight) const {
    float rw = referenceResolution.x > 0 ? static_cast<float>(screenWidth) / referenceResolution.x : 1;
    float rh = referenceResolution.y > 0 ? static_cast<float>(screenHeight) / referenceResolution.y : 1;
    float t = Clamp01(matchWidthOrHeight);
    return std::exp2(std::log2(rw) * (1 - t) + std::log2(rh) * t);
  }
};

}  // namespace engine
