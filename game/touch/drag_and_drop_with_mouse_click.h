#pragma once
// Drags one resting prop ("TAG_OBJECT_MOVABLE") with the primary pointer: only its
// position moves. A change in the number of fingers freezes the prop until release.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

class DragAndDropWithMouseClick : public engine::ComponentBase<DragAndDropWithMouseClick> {
 public:
  static constexpr const char* kTypeName = "DragAndDropWithMouseClick";

  engine::Vector3 screenPosition;  // this object's screen point at pick-up; z is the depth used
  engine::Vector3 offset;          // prop position minus the pointer's world point at pick-up
  bool isMouseDrag = false;
  int touchCount = 0;              // touches at pick-up
  engine::SceneObject* draggableTransform = nullptr;  // the dragged prop

  // Turns multi-touch on and zeroes the pick-up values.
  void Start() override;
  void Update() override;
  // screenPosition and offset := zero.
  void setZeroValues();

 private:
  std::weak_ptr<const void> draggableLife_;
};

}  // namespace game
