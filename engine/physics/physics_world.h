#pragma once
// The 2D physics world: bodies, colliders, contacts and queries, stepped by the
// frame loop after every component's FixedUpdate (fixed step, see runtime.h).
//
// One step:
//   1. Bodies move: a dynamic body gains gravity * gravityScale * dt of velocity and
//      moves by velocity * dt; a kinematic body moves by its velocity; MovePosition
//      targets are taken. Positions are written to the bodies' scene objects.
//   2. Every collider takes its object's world transform as it is now.
//   3. Contacts are found and solid dynamic colliders are pushed out of solid ones
//      (their normal speed is killed, or reversed by the body's bounciness).
//   4. Then, and only then, the contacts are reported, ordered by the two colliders'
//      creation order.
//
// Which pairs report (A, B two colliders on different bodies):
//   - trigger contact: at least one is a trigger and at least one has a Rigidbody2D of
//     any type (a kinematic sensor feels a static fixture; two colliders without a
//     body never do). OnTriggerEnter2D on the first step of overlap, OnTriggerStay2D
//     each later step, OnTriggerExit2D when they part, or at once when either
//     collider is switched off, its object deactivated or destroyed, its body stops
//     being simulated or the pair stops qualifying (a trigger turned solid). A resting
//     pair whose listeners all say a stay would change nothing sleeps without stays
//     (trigger_stay_listener.h).
//   - collision: both solid and at least one dynamic: OnCollisionEnter2D when they
//     begin to touch.
// Colliders attached to the same body never touch each other.
//
// Who hears it: the components of the collider's own scene object (not its parent's),
// each with the OTHER collider; both sides are told, the lower creation order first.
// Components hear contacts whether or not they are enabled, as long as they have
// woken; an object that is inactive or marked destroyed hears nothing. Callbacks may
// move, switch off, deactivate or destroy anything: every call first checks that both
// colliders still take part in the world, and stops when one no longer does.
// Unloading a scene ends its contacts with colliders of other scenes (those are told)
// and drops the rest without calls.
//
// Queries see colliders as the last step placed them (SyncTransforms to see moves
// made since); colliders switched on since are seen where they were switched on. At the
// first query of each frame every collider takes its object's place, so a finger finds
// things where they are drawn, also in frames without a step (a prop in a hand
// that an animation moves).
//
// Make the world after the runtime and destroy it before: it registers itself as a
// frame system of that runtime.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit2d.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

class PhysicsWorld final : public FrameSystem {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of this process (the one most recently made and not yet gone), or null.
  static PhysicsWorld* Current();

  Vector2 gravity{0, -9.81f};
  // Queries find trigger colliders too (the finger queries rely on it).
  bool queriesHitTriggers = true;

  // Solid colliders of these two layers pass through each other (no push, no collision
  // report). Trigger contacts are not affected: a sensor still feels what it touches.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  void PhysicsStep(float dt) override;
  void Input() override;
  void SceneUnloading(Scene& scene) override;
  // Takes every collider's current transform now, for queries between steps.
  void SyncTransforms();
  // The sleeping trigger pairs of the colliders at or below `root` hear their stay at
  // the next step again (see trigger_stay_listener.h): what their listeners answered
  // may have changed.
  void WakeTriggerStays(const SceneObject& root);

  // --- queries (layerMask: bit n selects layer n; see layer_mask.h) ---
  // The colliders containing `point`, drawn-on-top first (see SetDrawOrder), then by
  // creation order. `out` is cleared first; returns its size.
  int OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, int layerMask = kDefaultRaycastLayers);
  // The colliders whose shapes come within `radius` of `center` (one containing it is at
  // distance 0), nearest first; equal distances drawn-on-top first, then by creation
  // order. `out` is cleared first; returns its size.
  int OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& out,
                       int layerMask = kDefaultRaycastLayers);
  // The first collider OverlapPointAll would list, or null.
  Collider2D* OverlapPoint(Vector2 point, int layerMask = kDefaultRaycastLayers);
  // Every collider the ray meets within `distance` of `origin`, nearest first; equal
  // distances drawn-on-top first, then by creation order. A ray starting inside a
  // collider hits it at distance 0. A zero direction (or a zero distance) asks for the
  // colliders at the origin. An unlimited distance reaches 100,000 units.
  int RaycastAll(Vector2 origin, Vector2 direction, float distance, std::vector<RaycastHit2D>& out,
                 int layerMask = kDefaultRaycastLayers);
  // The first hit RaycastAll would list; no collider when nothing is hit.
  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask = kDefaultRaycastLayers);

  // Orders query results that tie on distance: `inFront(a, b)` is true when a is drawn
  // in front of b (a strict weak order). The input layer sets this from the renderer's
  // draw order, so a finger picks what the child sees on top. Unset: creation order.
  using DrawOrder = std::function<bool(const Collider2D& a, const Collider2D& b)>;
  void SetDrawOrder(DrawOrder inFront);

  // --- what is in the world (tests, benchmarks, debugging) ---
  int colliderCount() const;
  int bodyCount() const;
  // Pairs touching now (trigger overlaps and collisions).
  int touchingCount() const;

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  void Register(Collider2D& c);
  // `tell`: the partners of its trigger contacts hear them end (not from a destructor).
  void Unregister(Collider2D& c, bool tell = true);
  void Register(Rigidbody2D& b);
  void Unregister(Rigidbody2D& b);
  bool ContainsPoint(const Collider2D& c, Vector2 point) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  Runtime& runtime_;
  PhysicsWorld* previous_ = nullptr;
};

}  // namespace engine
