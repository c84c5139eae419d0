#pragma once
// The players on the home page: one picture each, an animal a child knows
// without reading, the chosen one larger and ringed. A tap on a picture chooses
// that player: play opens their world, and the switches and the reset of the
// settings are theirs. No choice is taken while the reset is held or running,
// nor once play is pressed.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_event.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class LoadingController;
class MenuUIController;

class PlayerSelectionController : public engine::ComponentBase<PlayerSelectionController>,
                                  public engine::UIEventReceiver {
 public:
  static constexpr const char* kTypeName = "PlayerSelectionController";
  static constexpr float kChosenScale = 1.15f;
  static constexpr float kScaleSeconds = 0.2f;

  std::vector<engine::SceneObject*> players;      // the pictures, player 1 first
  std::vector<engine::SceneObject*> chosenRings;  // one a picture, shown on the chosen one
  MenuUIController* menu = nullptr;
  LoadingController* loading = nullptr;
  engine::AudioSource* chooseSound = nullptr;

  void Start() override;
  // "ChoosePlayer1" to "ChoosePlayer4".
  bool OnUIEvent(std::string_view call, bool argument) override;
  // Chooses `player` (from 1) when nothing stands in the way.
  void ChoosePlayer(int player);
  int chosenPlayer() const;

 private:
  void Show(int player, bool animate);
  int chosen_ = 1;  // without the app's stores (a scene on its own)
};

}  // namespace game
