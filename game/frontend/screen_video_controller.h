#pragma once
// The back key on a scene that carries this returns to the home page.

#include "engine/core/component.h"

namespace game {

class ScreenVideoController : public engine::ComponentBase<ScreenVideoController> {
 public:
  static constexpr const char* kTypeName = "ScreenVideoController";

  void Update() override;
  // Opens "HomePage" at the start of the next frame. What the scene still holds
  // unsaved is saved as its objects go (the camera's place: CameraMovementController).
  void LoadHomeScene();
};

}  // namespace game
