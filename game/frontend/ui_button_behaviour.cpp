#include "game/frontend/ui_button_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "game/frontend/tutorial_controller.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

namespace {
// The aspect ratio the row and the button were laid out for.
constexpr float kLayoutAspect = 1.333984375f;
}  // namespace

void UIButtonBehaviour::Start() { SetButtonPositionOnScreen(); }

void UIButtonBehaviour::SetButtonPositionOnScreen() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Warning("button \"", gameObject()->Path(), "\" finds no camera; it stays where it was built");
    return;
  }
  const float h = camera->orthographicSize;
  // Signed: moved right by the size of the gap alone, a button at the right of a 4:3
  // screen would leave a narrower screen altogether.
  engine::Vector3 p = gameObject()->position();
  p.x += camera->aspect() * h - h * kLayoutAspect;
  gameObject()->SetPosition(p);
}

void UIButtonBehaviour::OnTouched(const engine::Touch& touch, engine::SceneObject* /*touchedObject*/) {
  if (touch.phase != engine::TouchPhase::Ended || !isButtonEnabled) return;
  if (!PlayerPrefsUtils::IS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME()) {
    PlayerPrefsUtils::SetIS_CHARACTER_SELECTION_BUTTON_CLICKED_FIRST_TIME(true);
    gameObject()->SetLocalScale({1, 1, 1});
  }
  if (TutorialController::IsTutorialNotDone()) {
    if (tutorialController)
      tutorialController->SetStateTutorialFirstAnim(false);
    else
      engine::Log::Warning("button \"", gameObject()->Path(), "\" has no tutorial to tell of its press");
  }
  if (OnClicked) OnClicked();
}

void UIButtonBehaviour::SetButtonSprite(bool isButtonOn) {
  if (!buttonSpriteRenderer) {
    engine::Log::Warning("button \"", gameObject()->Path(), "\" has no sprite renderer for its picture");
    return;
  }
  buttonSpriteRenderer->sprite = isButtonOn ? buttonOnSprite : buttonOffSprite;
}

}  // namespace game
