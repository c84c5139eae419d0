#pragma once
// The common base of the 2D colliders (box, circle, polygon).
//
// A collider takes part in the physics world while it is enabled (the component's
// enabled flag) and its object is active: it follows its object's world transform
// (position, rotation, scale, mirroring) as it is at each physics step, so a collider
// the game moves updates its contacts on the next step. Its rigid body is the
// Rigidbody2D on its own object or the nearest ancestor; without one it is a static
// collider without a body. Contact rules and the calls it receives: physics_world.h.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/bounds.h"
#include "engine/physics/physics_field.h"
#include "engine/physics/world_link.h"

namespace engine {

class Rigidbody2D;

// A collider's shape in its object's local space, as the world reads it.
struct ColliderShape2D {
  enum class Kind : uint8_t { Box, Circle, Polygon };
  Kind kind = Kind::Box;
  Vector2 offset{};
  Vector2 size{};                                  // box
  float radius = 0;                                // circle
  const std::vector<Vector2>* points = nullptr;    // polygon, before the offset
};

class Collider2D : public Component {
 public:
  // --- fields (scene data) ---
  PhysicsField<bool> isTrigger = false;  // a trigger reports overlaps and never pushes
  PhysicsField<Vector2> offset{};        // the shape's centre in the object's local space

  // The world-space box around the shape as the object's transform is now (z: the
  // object's z, no depth). Computed on demand, also for a disabled collider.
  Bounds bounds() const;
  // The Rigidbody2D on this object or its nearest ancestor, or null.
  Rigidbody2D* attachedRigidbody() const;
  // True when the world point lies in the shape as the last physics step placed it.
  // False while the collider takes no part in a world.
  bool OverlapPoint(Vector2 point) const;

  virtual ColliderShape2D shape() const = 0;

  void OnEnable() final;
  void OnDisable() final;
  ~Collider2D() override;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& other) = default;

 private:
  friend class PhysicsWorld;
  PhysicsWorldLink link_;
};

}  // namespace engine
