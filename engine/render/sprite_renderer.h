#pragma once
// Draws a sprite at its object's transform, in the order of engine/render/draw_order.h.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/affine2d.h"
#include "engine/render/sprite.h"

namespace engine {

enum class SpriteDrawMode { Simple, Tiled };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public ComponentBase<SpriteRenderer> {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";

  Sprite sprite;                 // empty: draws nothing
  Color color;                   // multiplies the sprite's colours
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vector2 size{1, 1};            // Tiled: the area in local units, filled with whole sprites from the centre out
  int sortingOrder = 0;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  bool flipX = false;
  bool flipY = false;

  // The drawn rectangle in local units, centred on the object: the sprite's size (Simple) or `size` (Tiled).
  Rect localRect() const;
  // The world-space box around the drawn rectangle.
  Rect bounds() const;
};

// The world-space box around a local rectangle mapped by `m`.
Rect TransformedBounds(const Affine2D& m, const Rect& local);

}  // namespace engine
