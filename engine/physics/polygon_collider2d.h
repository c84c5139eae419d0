#pragma once
// A simple polygon (convex or not, either winding) in its object's local space.
// The world splits it into convex pieces; a broken outline (fewer than three
// distinct points, no area, crossing edges) is logged and then taken as its hull
// or, when even that has no area, takes no part in the world.

#include <vector>

#include "engine/physics/collider2d.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
 public:
  static constexpr const char* kTypeName = "PolygonCollider2D";
  // The outline, local units, before the offset. Default: a unit square.
  PhysicsField<std::vector<Vector2>> points{std::vector<Vector2>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};

  std::string_view TypeName() const override { return kTypeName; }
  uint8_t FrameHooks() const override { return DeclaredFrameHooks<PolygonCollider2D>(); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<PolygonCollider2D>(*this); }
  ColliderShape2D shape() const override {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Polygon;
    s.offset = offset;
    s.points = &points.get();
    return s;
  }
};

}  // namespace engine
