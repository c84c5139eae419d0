/*
 * Sizes a sprite from the library or its own `size` field, then carries that rectangle through the
 * object's matrix into the world.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_library.h"

namespace engine {

Rect SpriteRenderer::localRect() const {
  Vector2 s = drawMode != SpriteDrawMode::Simple ? size
              : sprite.empty()                  ? Vector2{0, 0}
                                                : SpriteLibrary::Instance().WorldSize(sprite.name);
  // The corner is half the size back: {2, 1} gives {-1, -0.5, 2, 1}.
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Rect SpriteRenderer::bounds() const {
  Rect local = localRect();
  if (!gameObject()) return local;
  return TransformedBounds(Affine2D::FromMatrix(gameObject()->localToWorldMatrix()), local);
}

}  // namespace engine
