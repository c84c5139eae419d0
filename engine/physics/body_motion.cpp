// Body motion: before the contacts, bodies move by gravity, velocity and MovePosition
// targets; after them, solid dynamic colliders are pushed out of the solid ones they
// touch (speed into the contact killed, or reversed by bounciness, sliding slowed by
// friction). Nothing is told to components here.

#include "engine/physics/physics_world_impl.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {

// Below this closing speed nothing bounces, so a bouncy body can come to rest.
constexpr float kBounceThreshold = 1.0f;
// Two dynamic bodies take away this part of their overlap per step: gentle, no popping.
constexpr float kDynamicSeparation = 0.5f;

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

void PhysicsWorld::Impl::Integrate(Vector2 g, float dt) {
  for (Rigidbody2D* b : bodies) {
    b->stepPush_ = {};
    // Most bodies rest with nothing asked of them: a kinematic or static body that is not
    // moving and has no target goes nowhere (gravity moves only dynamic ones).
    if (!b->moveTarget_ && b->bodyType() != RigidbodyType2D::Dynamic && b->velocity.x == 0 && b->velocity.y == 0 &&
        b->angularVelocity == 0)
      continue;
    if (!b->enabled() || !b->simulated) continue;
    SceneObject* o = b->gameObject();
    if (b->moveTarget_) {
      Vector3 p = o->position();
      p.x = b->moveTarget_->x, p.y = b->moveTarget_->y;
      o->SetPosition(p);
      b->moveTarget_.reset();
    }
    if (b->bodyType() == RigidbodyType2D::Static) continue;
    if (!Finite(b->gravityScale)) {
      Log::Warning("Rigidbody2D on ", o->Path(), ": gravity scale is not a finite number; taken as 0");
      b->gravityScale = 0;
    }
    if (b->bodyType() == RigidbodyType2D::Dynamic) b->velocity += g * (b->gravityScale * dt);
    if (!Finite(b->velocity.x) || !Finite(b->velocity.y)) {
      Log::Warning("Rigidbody2D on ", o->Path(), ": velocity is not a finite number; stopped");
      b->velocity = {};
    }
    if (b->velocity.x != 0 || b->velocity.y != 0) {
      Vector3 p = o->position();
      p.x += b->velocity.x * dt;
      p.y += b->velocity.y * dt;
      o->SetPosition(p);
    }
    if (!b->freezeRotation && b->angularVelocity != 0 && Finite(b->angularVelocity)) {
      Vector3 e = o->localEulerAngles();
      e.z = Repeat360(e.z + b->angularVelocity * dt);
      o->SetLocalEulerAngles(e);
    }
  }
}

float PhysicsWorld::Impl::InverseMass(const Rigidbody2D* b) { return b->mass > 0 && Finite(b->mass) ? 1.0f / b->mass : 1.0f; }

void PhysicsWorld::Impl::Push(Rigidbody2D* b, Vector2 delta) {
  SceneObject* o = b->gameObject();
  Vector3 p = o->position();
  p.x += delta.x, p.y += delta.y;
  o->SetPosition(p);
  b->stepPush_ += delta;
}

// Solid dynamic colliders leave solid ones; runs before any contact is reported.
void PhysicsWorld::Impl::Respond() {
  if (collisions.empty()) return;
  for (const CollisionRecord& r : collisions) {
    Rigidbody2D* ba = r.bodyA;
    Rigidbody2D* bb = r.bodyB;
    bool dynA = ba && ba->bodyType() == RigidbodyType2D::Dynamic;
    bool dynB = bb && bb->bodyType() == RigidbodyType2D::Dynamic;
    float minSep = r.separations[0];
    for (int i = 1; i < r.count; ++i) minSep = std::min(minSep, r.separations[i]);
    float depth = std::max(0.0f, -minSep);
    Vector2 n = r.normal;
    if (dynA && dynB) {
      float wa = InverseMass(ba), wb = InverseMass(bb), sum = wa + wb;
      float left = depth - Dot(bb->stepPush_ - ba->stepPush_, n);
      if (left > 0) {
        float push = kDynamicSeparation * left;
        Push(ba, n * (-push * wa / sum));
        Push(bb, n * (push * wb / sum));
      }
      float vn = Dot(bb->velocity - ba->velocity, n);
      if (vn < 0) {
        float e = -vn > kBounceThreshold ? std::max(ba->bounciness, bb->bounciness) : 0.0f;
        float j = -(1.0f + e) * vn / sum;
        ba->velocity -= n * (j * wa);
        bb->velocity += n * (j * wb);
      }
      continue;
    }
    if (!dynA && !dynB) continue;
    Rigidbody2D* dyn = dynA ? ba : bb;
    Rigidbody2D* other = dynA ? bb : ba;
    Vector2 nd = dynA ? -n : n;  // from the other collider towards the dynamic one
    float left = depth - Dot(dyn->stepPush_, nd);
    if (left > 0) Push(dyn, nd * left);
    Vector2 vo = other && other->bodyType() == RigidbodyType2D::Kinematic ? other->velocity : Vector2{};
    Vector2 rel = dyn->velocity - vo;
    float vn = Dot(rel, nd);
    if (vn >= 0) continue;
    float e = -vn > kBounceThreshold ? std::clamp(dyn->bounciness, 0.0f, 1.0f) : 0.0f;
    float gain = -(1.0f + e) * vn;
    Vector2 tangent = rel - nd * vn;
    rel += nd * gain;
    float slide = tangent.Magnitude();
    if (slide > 0) {
      float drop = std::min(slide, std::max(0.0f, dyn->friction) * gain);
      rel -= tangent * (drop / slide);
    }
    dyn->velocity = rel + vo;
  }
  // Pushed colliders take their new place now: the next step's integration may bring
  // the object back to where the last sync saw it, which would look like no move.
  for (uint32_t i = 0; i < slots.size(); ++i) {
    const Slot& s = slots[i];
    if (s.collider && s.body && (s.body->stepPush_.x != 0 || s.body->stepPush_.y != 0)) Sync(i, false);
  }
}

}  // namespace engine
