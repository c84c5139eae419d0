#pragma once
// The result of a 2D ray query.

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class SceneObject;

struct RaycastHit2D {
  Collider2D* collider = nullptr;  // null: nothing was hit
  Vector2 point{};                 // where the ray meets the shape (the origin when it starts inside)
  Vector2 normal{};                // the surface normal there; minus the direction when the ray starts inside
  float distance = 0;              // from the origin along the ray
  float fraction = 0;              // distance divided by the reach

  explicit operator bool() const { return collider != nullptr; }
  SceneObject* transform() const;
};

}  // namespace engine
