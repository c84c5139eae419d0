/*
 * Forwards static calls to whichever physics world is current, looking it up again on each call so
 * that no world pointer is kept here. Calls that go through World() log a warning when there is
 * none, while WakeTriggerStays and gravity ask for the world directly and stay silent.
 */
#include "engine/physics/physics2d.h"


#include "engine/core/log.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

PhysicsWorld* World() {
  PhysicsWorld* w = PhysicsWorld::Current();
  // Shared by all callers and never reset, so a world that goes missing a second time is not
  // reported again.
  static bool warned = false;
  if (!w && !warned) {
    warned = true;
    Log::Warning("physics query without a physics world: nothing is found");
  }
  return w;
}

}  // namespace

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  PhysicsWorld* w = World();
  return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  std::vector<Collider2D*> out;
  if (PhysicsWorld* w = World()) w->OverlapPointAll(point, out, layerMask);
  return out;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
  std::vector<Collider2D*> out;
  if (PhysicsWorld* w = World()) w->OverlapCircleAll(center, radius, out, layerMask);
  return out;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  PhysicsWorld* w = World();
  return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  std::vector<RaycastHit2D> out;
  if (PhysicsWorld* w = World()) w->RaycastAll(origin, direction, distance, out, layerMask);
  return out;
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld* w = World()) w->SyncTransforms();
}

void Physics2D::WakeTriggerStays(const SceneObject& root) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->WakeTriggerStays(root);
}

Vector2 Physics2D::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  // Without a world callers still get a usable downward gravity instead of zero.
  return w ? w->gravity : Vector2{0, -9.81f};
}

// The value is stored in the world itself; with no world it is dropped, and a world made later
// does not receive it.
void Physics2D::SetGravity(Vector2 g) {
  if (PhysicsWorld* w = World()) w->gravity = g;
}

}  // namespace engine
