/*
 * Makes the physics components known to the component registry, pairing each field name with the
 * member that holds its value. Plain fields are given as member pointers, while bodyType goes
 * through an accessor object. The FieldCodec specialisation turns a JSON string into a body type;
 * it stands ahead of the registrations because a template has to be specialised before its first
 * use.
 */
#include "engine/physics/physics_bindings.h"

#include <nlohmann/json.hpp>

#include "engine/content/component_registry.h"
#include "engine/json/json_read.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/box_collider3d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

// Body types are written by name, as people read them: "Dynamic", "Kinematic", "Static".
template <> struct FieldCodec<RigidbodyType2D> {
  static bool Read(const nlohmann::json& value, RigidbodyType2D& out, FieldReadContext&, std::string& error) {
    std::string text;
    // The order matters: the text is parsed only once it was read as a string. Either failure ends
    // in the same message, which replaces whatever error held.
    if (!ReadJson(value, text, error) || !ParseRigidbodyType2D(text, out)) {
      error = "expected \"Dynamic\", \"Kinematic\" or \"Static\", got " + DescribeJson(value);
      return false;
    }
    return true;
  }
};

void RegisterPhysicsComponents(ComponentRegistry& r) {
  r.Add<Rigidbody2D>()
      .Field("bodyType", Rigidbody2D::BodyTypeField())
      .Field("gravityScale", &Rigidbody2D::gravityScale)
      .Field("velocity", &Rigidbody2D::velocity)
      .Field("freezeRotation", &Rigidbody2D::freezeRotation)
      .Field("simulated", &Rigidbody2D::simulated)
      .Field("mass", &Rigidbody2D::mass)
      .Field("bounciness", &Rigidbody2D::bounciness)
      .Field("friction", &Rigidbody2D::friction);
  r.Add<BoxCollider2D>()
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset)
      .Field("size", &BoxCollider2D::size);
  r.Add<CircleCollider2D>()
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset)
      .Field("radius", &CircleCollider2D::radius);
  // Unlike the 2D colliders, this one is bound without isTrigger or offset.
  r.Add<BoxCollider3D>().Field("center", &BoxCollider3D::center).Field("size", &BoxCollider3D::size);
  r.Add<PolygonCollider2D>()
      .Field("isTrigger", &Collider2D::isTrigger)
      .Field("offset", &Collider2D::offset)
      .Field("points", &PolygonCollider2D::points);
}

}  // namespace engine
