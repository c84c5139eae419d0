#pragma once
// Static access to the current physics world's queries, for game code
// (Physics2D::Raycast(...), like Time::deltaTime()). Without a world every query
// finds nothing (logged once).

#include <limits>
#include <vector>

#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit2d.h"

namespace engine {

class Collider2D;
class SceneObject;

class Physics2D {
 public:
  static constexpr int AllLayers = kAllLayers;
  static constexpr int IgnoreRaycastLayer = kIgnoreRaycastLayerMask;
  static constexpr int DefaultRaycastLayers = kDefaultRaycastLayers;
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
  // Nearest first (see PhysicsWorld::OverlapCircleAll).
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, int layerMask = DefaultRaycastLayers);
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kUnlimited,
                              int layerMask = DefaultRaycastLayers);
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kUnlimited,
                                              int layerMask = DefaultRaycastLayers);
  static void SyncTransforms();
  // See PhysicsWorld::WakeTriggerStays; without a world nothing sleeps.
  static void WakeTriggerStays(const SceneObject& root);
  static Vector2 gravity();
  static void SetGravity(Vector2 g);
};

}  // namespace engine
