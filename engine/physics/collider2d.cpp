/*
 * Connects a collider to the physics world and answers geometric questions about it. Enabling
 * registers it with the current world, while disabling, destruction and OverlapPoint go through
 * the world in `link_`. bounds() instead works from the object's live matrix, so it can differ
 * from OverlapPoint between steps.
 */
#include "engine/physics/collider2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

Collider2D::~Collider2D() {
  // Only reached while linked when the object went without switching us off first.
  if (link_.world) link_.world->Unregister(*this, false);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Collider2D::OnDisable() {
  // Leaves the world it is linked to, which need not be the current one.
  if (link_.world) link_.world->Unregister(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return gameObject() ? gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const { return link_.world && link_.world->ContainsPoint(*this, point); }

Bounds Collider2D::bounds() const {
  const SceneObject* o = gameObject();
  if (!o) return {};
  Matrix4x4 m = o->localToWorldMatrix();
  ColliderShape2D s = shape();
  // The plane part of a column-major matrix: (a, b) is where the local x axis goes, (c, d) the
  // local y axis, and m[12], m[13] the translation.
  const float a = m.m[0], b = m.m[1], c = m.m[4], d = m.m[5];
  auto apply = [&](Vector2 v) { return Vector2{a * v.x + c * v.y + m.m[12], b * v.x + d * v.y + m.m[13]}; };
  float z = m.m[14];
  if (s.kind == ColliderShape2D::Kind::Circle) {
    // Column lengths give the scales whatever the rotation or mirroring: scales 2 and 3 turn
    // radius 0.5 into 1.5.
    float scale = std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
    float r = std::fabs(s.radius) * scale;
    Vector2 p = apply(s.offset);
    return {{p.x, p.y, z}, {r, r, 0}};
  }
  // Starts inside out, so the first point sets both corners.
  Vector2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  auto grow = [&](Vector2 local) {
    Vector2 w = apply(local + s.offset);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
    hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
  };
  if (s.kind == ColliderShape2D::Kind::Box) {
    float hx = std::fabs(s.size.x) * 0.5f, hy = std::fabs(s.size.y) * 0.5f;
    // All four corners are needed, as rotation decides which are outermost: a 1 by 1 box turned 45
    // degrees reaches about 0.707 each way.
    grow({-hx, -hy}), grow({hx, -hy}), grow({hx, hy}), grow({-hx, hy});
  } else if (s.points) {
    for (Vector2 p : *s.points) grow(p);
  }
  // Without this, averaging the opposite infinities would give a NaN centre.
  if (lo.x > hi.x) {  // an empty outline: a point at the offset
    Vector2 p = apply(s.offset);
    return {{p.x, p.y, z}, {}};
  }
  return Bounds::FromMinMax({lo.x, lo.y, z}, {hi.x, hi.y, z});
}

SceneObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

SceneObject* RaycastHit2D::transform() const { return collider ? collider->gameObject() : nullptr; }

}  // namespace engine
