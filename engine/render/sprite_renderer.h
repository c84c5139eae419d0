#pragma once
// Draws a sprite at its object's transform, in the order of engine/render/draw_order.h.

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"
#include "engine/render/affine2d.h"
#include "engine/render/sprite.h"

namespace engine {

// Simple: the sprite at its size. Tiled: `size` filled with whole sprites from the centre out.
// Solid: `size` filled with `color` and no picture (a cover that costs no texture reads).
// Scene files give the number: 0, 1, 2.
enum class SpriteDrawMode { Simple, Tiled, Solid };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public ComponentBase<SpriteRenderer> {
 public:
  static constexpr const char* kTypeName = "SpriteRenderer";
  static constexpr uint8_t kKindTag = kind::kSpriteRenderer;

  Sprite sprite;                 // empty: draws nothing (except Solid, which needs none)
  Color color;                   // multiplies the sprite's colours
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vector2 size{1, 1};            // Tiled and Solid: the area in local units
  int sortingOrder = 0;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  bool flipX = false;
  bool flipY = false;

  // The drawn rectangle in local units, centred on the object: the sprite's size (Simple) or `size`.
  Rect localRect() const;
  // Whether it has anything to draw (a Solid fill needs no sprite).
  bool draws() const { return drawMode == SpriteDrawMode::Solid || !sprite.empty(); }
  // The world-space box around the drawn rectangle.
  Rect bounds() const;
};


}  // namespace engine
