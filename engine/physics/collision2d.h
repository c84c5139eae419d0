#pragma once
// What a component hears when two solid colliders begin to touch (OnCollisionEnter2D).
// Everything is seen from the receiving object's side.

#include "engine/core/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct ContactPoint2D {
  Vector2 point;       // world
  Vector2 normal;      // unit, from the other collider towards this one
  float separation;    // negative while the shapes overlap
};

struct Collision2D {
  Collider2D* collider = nullptr;        // the other collider
  Collider2D* otherCollider = nullptr;   // this object's own collider in the contact
  Rigidbody2D* rigidbody = nullptr;      // the other collider's body, or null
  Rigidbody2D* otherRigidbody = nullptr; // this side's body, or null
  // The other body's velocity minus this one's, as they met (before the push).
  Vector2 relativeVelocity{};
  int contactCount = 0;
  ContactPoint2D contacts[2]{};

  // The other collider's object.
  SceneObject* gameObject() const;
  // The contact normal, from the other collider towards this one.
  Vector2 normal() const { return contactCount > 0 ? contacts[0].normal : Vector2{}; }
};

}  // namespace engine
