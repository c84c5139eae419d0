#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/sprite_library.h"

namespace engine {

Rect TransformedBounds(const Affine2D& m, const Rect& r) {
  Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}), m.Apply({r.x, r.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect SpriteRenderer::localRect() const {
  Vector2 s = drawMode != SpriteDrawMode::Simple ? size
              : sprite.empty()                  ? Vector2{0, 0}
                                                : SpriteLibrary::Instance().WorldSize(sprite.name);
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Rect SpriteRenderer::bounds() const {
  Rect local = localRect();
  if (!gameObject()) return local;
  return TransformedBounds(Affine2D::FromMatrix(gameObject()->localToWorldMatrix()), local);
}

}  // namespace engine
