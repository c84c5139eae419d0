/*
 * Ties a body's life to the current physics world and converts body types to and from their text
 * names. OnEnable hands the body to the world; OnDisable and the destructor ask for its removal,
 * going through link_ when it names a world.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

bool ParseRigidbodyType2D(std::string_view text, RigidbodyType2D& out) {
  if (text == "Dynamic") {
    out = RigidbodyType2D::Dynamic;
  } else if (text == "Kinematic") {
    out = RigidbodyType2D::Kinematic;
  } else if (text == "Static") {
    out = RigidbodyType2D::Static;
  } else {
    // `out` keeps its earlier value here, so a caller may preset a default.
    return false;
  }
  return true;
}

std::string_view ToString(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Dynamic: return "Dynamic";
    case RigidbodyType2D::Kinematic: return "Kinematic";
    case RigidbodyType2D::Static: return "Static";
  }
  return "Static";
}

Rigidbody2D::~Rigidbody2D() {
  // Colliders of the world may still point at this body (a switched-off body is
  // never registered, yet found): the world forgets them either way.
  if (link_.world) {
    link_.world->Unregister(*this);
  } else if (PhysicsWorld* w = PhysicsWorld::Current()) {
    w->Unregister(*this);
  }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  // Both type tests compare with the old type, so bodyType_ is assigned last. Without the reset, a
  // falling body turned kinematic would drift on at its last speed.
  if (type != bodyType_ && type != RigidbodyType2D::Dynamic) {
    velocity = {};
    angularVelocity = 0;
  }
  if (type != bodyType_) ++PhysicsFieldChanges::changes;
  bodyType_ = type;
}

Vector2 Rigidbody2D::position() const { return gameObject() ? gameObject()->position().xy() : Vector2{}; }

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Register(*this);
}

void Rigidbody2D::OnDisable() {
  if (link_.world) link_.world->Unregister(*this);
}

}  // namespace engine
