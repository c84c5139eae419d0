/*
 * On a press, a ray from the main camera picks an object; each later frame maps the pointer back
 * to the world at the stored depth and adds the stored offset.
 */
#include "game/touch/drag_and_drop_3d.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider3d.h"
#include "engine/render/camera.h"

namespace game {

engine::SceneObject* DragAndDrop3D::ReturnClickedObject(engine::RaycastHit& hit) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) {
    // No ray is cast without a camera, so an earlier hit is cleared here.
    hit = {};
    return nullptr;
  }
  engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
  if (!engine::Physics3D::Raycast(ray, hit)) return nullptr;
  return hit.collider->gameObject();
}

void DragAndDrop3D::Update() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Vector3 pointer = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    target = ReturnClickedObject(hitInfo);
    if (target) {
      // The raw pointer cannot show that its object is gone, so this token is checked before each
      // move.
      targetLife_ = target->lifeToken();
      isMouseDrag = true;
      engine::Vector3 p = target->position();
      engine::Log::Debug("DragAndDrop3D: picked ", target->name, " at (", p.x, ", ", p.y, ", ", p.z, ")");
      screenPosition = cam->WorldToScreenPoint(p);
      // Keeps the grabbed spot under the pointer: x 5 pressed at 4.5 gives 0.5, so pointer 6 puts
      // it at 6.5.
      offset = p - cam->ScreenToWorldPoint({pointer.x, pointer.y, screenPosition.z});
    }
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    isMouseDrag = false;
  } else if (isMouseDrag) {
    if (!target || targetLife_.expired()) {  // the object went while held
      isMouseDrag = false;
      target = nullptr;
      return;
    }
    target->SetPosition(cam->ScreenToWorldPoint({pointer.x, pointer.y, screenPosition.z}) + offset);
  }
}

}  // namespace game
