/*
 * Handles the play press from start to scene change: it shows the panel, draws a picture and a
 * character group at random, and opens "Main" when the bar's tween ends. Missing panel parts are
 * skipped, so incomplete content still reaches the scene.
 */
#include "game/frontend/loading_controller.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_tweens.h"
#include "engine/ui/ui_image.h"

namespace game {

bool LoadingController::OnUIEvent(std::string_view call, bool /*argument*/) {
  if (call == "LoadGameScene") return LoadGameScene(), true;
  return false;
}

void LoadingController::LoadGameScene() {
  // A second press while the bar fills would open the school twice.
  if (loading_) return;
  // Nothing in this class sets it back, so one controller opens the scene once.
  loading_ = true;
  if (loadingContainer) loadingContainer->SetActive(true);
  if (loadingBackground && !loadingBackgrounds.empty())
    loadingBackground->sprite = loadingBackgrounds[engine::Random::Range(0, static_cast<int>(loadingBackgrounds.size()))];
  if (!loadingBackgroundObjects.empty()) {
    // The result is used directly as an index, so this relies on Range leaving out its upper
    // bound.
    int a = engine::Random::Range(0, static_cast<int>(loadingBackgroundObjects.size()));
    shownGroup_ = a;
    if (engine::SceneObject* group = loadingBackgroundObjects[a]) {
      group->SetActive(true);
      // Group 3 gets the trigger "3" on its first child; group 6 is only made visible.
      if (a <= kLastTriggeredGroup) {
        engine::SceneObject* first = group->childCount() > 0 ? group->GetChild(0) : nullptr;
        auto* animator = first ? first->GetComponent<engine::Animator>() : nullptr;
        if (animator)
          animator->SetTrigger(std::to_string(a));
        else
          engine::Log::Warning("loading: group ", group->Path(), " has no animator on its first child");
      }
    }
  }
  auto open = [] { engine::Runtime::Current().LoadScene("Main"); };
  if (!loadingBarFill) {
    engine::Log::Warning("loading: no loading bar; the school opens at once");
    open();
    return;
  }
  // The bar stops at 0.95 of full, and the scene opens from there.
  engine::tweens::FillAmount(loadingBarFill, kBarFill, kBarSeconds).SetOwner(this).OnComplete(open);
}

}  // namespace game
