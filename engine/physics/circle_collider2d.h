#pragma once
// A circle in its object's local space. Under a non-uniform scale it stays round,
// with the radius times the larger of the two scales.

#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
 public:
  static constexpr const char* kTypeName = "CircleCollider2D";
  PhysicsField<float> radius = 0.5f;  // local units; zero or less takes no part in the world

  std::string_view TypeName() const override { return kTypeName; }
  uint8_t FrameHooks() const override { return DeclaredFrameHooks<CircleCollider2D>(); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<CircleCollider2D>(*this); }
  ColliderShape2D shape() const override {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Circle;
    s.offset = offset;
    s.radius = radius;
    return s;
  }
};

}  // namespace engine
