#pragma once
// An axis-aligned box in its object's local space (rotated and scaled with it).

#include "engine/physics/collider2d.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  static constexpr const char* kTypeName = "BoxCollider2D";
  PhysicsField<Vector2> size{Vector2{1, 1}};  // local width and height (a negative value counts as its size)

  std::string_view TypeName() const override { return kTypeName; }
  uint8_t FrameHooks() const override { return DeclaredFrameHooks<BoxCollider2D>(); }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider2D>(*this); }
  ColliderShape2D shape() const override {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Box;
    s.offset = offset;
    s.size = size;
    return s;
  }
};

}  // namespace engine
