/*
 * Checks the back key each frame and, on a press, asks the runtime to load the "HomePage" scene.
 */
#include "game/frontend/screen_video_controller.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace game {

void ScreenVideoController::Update() {
  if (engine::Input::GetBackKeyDown()) LoadHomeScene();
}

void ScreenVideoController::LoadHomeScene() {
  engine::Log::Info("back key: to the home page");
  engine::Runtime::Current().LoadScene("HomePage");
}

}  // namespace game
