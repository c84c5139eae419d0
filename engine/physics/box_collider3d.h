#pragma once
// A box in 3D for ray queries only (physics3d.h): no bodies, no contacts. The box is
// `size` around `center` in its object's local space and follows the object's world
// transform. Takes part while enabled and its object is active.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class BoxCollider3D : public ComponentBase<BoxCollider3D> {
 public:
  static constexpr const char* kTypeName = "BoxCollider";

  Vector3 center{};
  Vector3 size{1, 1, 1};

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Every box taking part now, in the order they were switched on.
  static const std::vector<BoxCollider3D*>& All();
};

}  // namespace engine
