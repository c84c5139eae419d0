#pragma once
// The loading panel behind the play button: a random picture, one random animated
// character group, and a bar that fills for 2.5 s before the game scene opens.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_event.h"

namespace engine {
class SceneObject;
class UIImage;
}  // namespace engine

namespace game {

class LoadingController : public engine::ComponentBase<LoadingController>, public engine::UIEventReceiver {
 public:
  static constexpr const char* kTypeName = "LoadingController";
  static constexpr float kBarFill = 0.95f;
  static constexpr float kBarSeconds = 2.5f;
  // Groups up to this index have an animation trigger named by their index.
  static constexpr int kLastTriggeredGroup = 5;

  std::vector<engine::Sprite> loadingBackgrounds;
  std::vector<engine::SceneObject*> loadingBackgroundObjects;
  engine::UIImage* loadingBarFill = nullptr;
  engine::UIImage* loadingBackground = nullptr;
  engine::SceneObject* loadingContainer = nullptr;

  // Play: shows the panel, picks the picture and the group, fills the bar, then "Main".
  void LoadGameScene();
  bool OnUIEvent(std::string_view call, bool argument) override;

  // The group shown by the last LoadGameScene, or -1.
  int shownGroup() const { return shownGroup_; }
  // True once play is pressed: the school is on its way.
  bool isLoading() const { return loading_; }

 private:
  int shownGroup_ = -1;
  bool loading_ = false;
};

}  // namespace game
