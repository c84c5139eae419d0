#pragma once
// A 2D rigid body: makes the colliders on its object and below it one body.
// Dynamic bodies fall and are pushed out of solid colliders; kinematic bodies
// move only when the game moves them (or by their own velocity); static bodies
// never move. See physics_world.h for when contacts are reported.

#include <optional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_field.h"
#include "engine/physics/world_link.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// "Dynamic", "Kinematic", "Static" (the form scene files use); false for any other text.
bool ParseRigidbodyType2D(std::string_view text, RigidbodyType2D& out);
std::string_view ToString(RigidbodyType2D type);

class Rigidbody2D final : public ComponentBase<Rigidbody2D> {
 public:
  static constexpr const char* kTypeName = "Rigidbody2D";
  Rigidbody2D() = default;
  Rigidbody2D(const Rigidbody2D&) = default;
  ~Rigidbody2D() override;

  // --- fields (scene data) ---
  float gravityScale = 1.0f;   // multiplies the world's gravity; dynamic bodies only
  Vector2 velocity{};          // world units per second
  float angularVelocity = 0;   // degrees per second about z; ignored while freezeRotation
  bool freezeRotation = false;
  // Off: the body and every collider attached to it leave the world (no contacts, not
  // found by queries). A switched-off component (enabled false) counts the same.
  PhysicsField<bool> simulated = true;
  float mass = 1.0f;           // shares the push between two dynamic bodies; <= 0 counts as 1
  float bounciness = 0.0f;     // 0 stops dead on a solid collider, 1 bounces back at full speed
  float friction = 0.4f;       // slows sliding along a solid collider (0: ice)

  RigidbodyType2D bodyType() const { return bodyType_; }
  // For the scene-file binding: a body is built with its type, before it moves.
  static constexpr auto BodyTypeField() { return &Rigidbody2D::bodyType_; }
  // A body that stops being dynamic stops: its velocity becomes zero.
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }

  // The world position of the body's object, in the plane.
  Vector2 position() const;
  // Puts the body at `p` (world) during the next physics step, its contacts following.
  void MovePosition(Vector2 p) { moveTarget_ = p; }

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  std::optional<Vector2> moveTarget_;
  Vector2 stepPush_{};  // how far contacts pushed it in the current step
  PhysicsWorldLink link_;
};

}  // namespace engine
