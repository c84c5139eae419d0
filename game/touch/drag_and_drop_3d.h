#pragma once
// Drags any object with a 3D box collider with the primary pointer (mouse button 0, or
// the first finger): only its position moves, at the depth it had when picked.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics3d.h"

namespace engine {
class SceneObject;
}

namespace game {

class DragAndDrop3D : public engine::ComponentBase<DragAndDrop3D> {
 public:
  static constexpr const char* kTypeName = "DragAndDrop3D";

  bool isMouseDrag = false;               // a drag is under way
  engine::SceneObject* target = nullptr;  // the object being dragged
  engine::Vector3 screenPosition;         // the target's screen point at pick-up; z is the depth used
  engine::Vector3 offset;                 // target position minus the pointer's world point at pick-up
  engine::RaycastHit hitInfo;             // the last ray hit

  void Update() override;

  // The object of the 3D box under the pointer (a ray from the main camera, unlimited
  // reach, every layer but "Ignore Raycast"), or null; the hit is written to `hit`.
  engine::SceneObject* ReturnClickedObject(engine::RaycastHit& hit);

 private:
  std::weak_ptr<const void> targetLife_;
};

}  // namespace game
