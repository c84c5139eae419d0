#pragma once
// A UI picture: a sprite stretched over its RectTransform's rectangle, or without a
// sprite a plain rectangle of its colour, or the sprite tiled sideways. Fill shows part
// of it (loading bars, timers).

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

enum class ImageFillMethod { None, Horizontal, Vertical, Radial360 };

class UIImage : public ComponentBase<UIImage> {
 public:
  static constexpr const char* kTypeName = "UIImage";
  static constexpr uint8_t kKindTag = kind::kUIImage;
  Sprite sprite;  // empty: a filled rectangle
  Color color;
  ImageFillMethod fillMethod = ImageFillMethod::None;
  float fillAmount = 1;  // 0..1
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
  // Radial360: always from the top.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360
  bool preserveAspect = false;
  // Repeats the sprite across the rectangle at its own aspect, each copy as high as the
  // rectangle, from the left edge (a strip that widens shows more copies, not wider ones).
  bool tiled = false;
  bool raycastTarget = true;  // catches pointers (and hides the world under it from them)
};

}  // namespace engine
