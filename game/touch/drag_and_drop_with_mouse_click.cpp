/*
 * A press looks for a movable prop at the pointer's world point and records its offset; later
 * frames place the prop from the pointer plus that offset until the button goes up.
 */
#include "game/touch/drag_and_drop_with_mouse_click.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "game/helpers/constants.h"

namespace game {

void DragAndDropWithMouseClick::Start() {
  engine::Input::SetMultiTouchEnabled(true);
  setZeroValues();
}

void DragAndDropWithMouseClick::setZeroValues() {
  screenPosition = {};
  offset = {};
}

void DragAndDropWithMouseClick::Update() {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  engine::Vector3 pointer = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0) && !isMouseDrag) {
    touchCount = engine::Input::touchCount();
    engine::Vector3 world = cam->ScreenToWorldPoint(pointer);
    // The zero direction gives the ray nowhere to travel, so only the pointer's own point is
    // tested.
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(world.xy(), {0, 0}, engine::Physics2D::kUnlimited,
                                                          engine::Physics2D::DefaultRaycastLayers);
    engine::SceneObject* prop = hit ? hit.transform() : nullptr;
    if (prop && prop->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
      isMouseDrag = true;
      draggableTransform = prop;
      draggableLife_ = prop->lifeToken();
      // The depth comes from this object, not the prop. The offset is measured at the same depth,
      // so the difference cancels out and the prop does not jump when picked.
      screenPosition = cam->WorldToScreenPoint(gameObject()->position());
      offset = prop->position() - cam->ScreenToWorldPoint({pointer.x, pointer.y, screenPosition.z});
    }
    engine::Log::Debug("DragAndDropWithMouseClick: isMouseDrag ", isMouseDrag);
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    setZeroValues();
    isMouseDrag = false;
  } else if (isMouseDrag && engine::Input::touchCount() == touchCount) {
    if (!draggableTransform || draggableLife_.expired()) {  // the prop went while held
      isMouseDrag = false;
      draggableTransform = nullptr;
      return;
    }
    draggableTransform->SetPosition(cam->ScreenToWorldPoint({pointer.x, pointer.y, screenPosition.z}) + offset);
  }
}

}  // namespace game
