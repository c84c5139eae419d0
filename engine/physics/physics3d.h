#pragma once
// The one 3D query the game needs: a ray against the 3D boxes (box_collider3d.h).

#include <limits>

#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/camera.h"

namespace engine {

class BoxCollider3D;

struct RaycastHit {
  BoxCollider3D* collider = nullptr;  // null: nothing was hit
  Vector3 point{};                    // where the ray enters the box (the origin when it starts inside)
  float distance = 0;                 // world units from the origin
  explicit operator bool() const { return collider != nullptr; }
};

class Physics3D {
 public:
  // The nearest box the ray meets within `maxDistance` on a layer of `layerMask`; ties go
  // to the box switched on first. False (and an empty hit) when none; a ray with a
  // direction that is zero or not finite finds nothing.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kDefaultRaycastLayers);
};

}  // namespace engine
