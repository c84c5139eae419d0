#pragma once
// The splash scene: plays the splash animation, then opens the home page.

#include "engine/core/component.h"

namespace game {

class Splash : public engine::ComponentBase<Splash> {
 public:
  static constexpr const char* kTypeName = "Splash";
  static constexpr float kSecondsOnScreen = 4.0f;
  static constexpr int kHomePageBuildIndex = 1;

  // Sets "Splash" on its own animator; 4 s later, the scene of build index 1.
  void Start() override;

 private:
  engine::Routine OpenHomePage();
};

}  // namespace game
