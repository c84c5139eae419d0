/*
 * Makes the four touch components known to the registry so that scene files can name them; only
 * the camera controller also offers fields that a scene may set.
 */
#include "game/touch/touch_bindings.h"

#include "engine/content/component_registry.h"
#include "game/touch/camera_movement_controller.h"
#include "game/touch/drag_and_drop_3d.h"
#include "game/touch/drag_and_drop_with_mouse_click.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"

namespace game {

void RegisterTouchComponents(engine::ComponentRegistry& r) {
  // The loop's fields are all state of the frame: nothing for a scene to set.
  r.Add<DragAndDropWithMultipleTouch>();
  // Each string is the key a scene file uses for the member beside it, so changing a key here cuts
  // off scenes that still carry the old one.
  r.Add<CameraMovementController>()
      .Field("movementAmountWithObject", &CameraMovementController::movementAmountWithObject)
      .Field("isAvailableToCameraMovement", &CameraMovementController::isAvailableToCameraMovement)
      .Field("distanceBetweenTwoSections", &CameraMovementController::distanceBetweenTwoSections)
      .Field("swipeTimeOptimizer", &CameraMovementController::swipeTimeOptimizer)
      .Field("minimumSwipeDistanceToMoveCamera", &CameraMovementController::minimumSwipeDistanceToMoveCamera);
  r.Add<DragAndDrop3D>();
  r.Add<DragAndDropWithMouseClick>();
}

}  // namespace game
