#pragma once
// A carafe of the farm's table ("CarafeMilk" or "CarafeWater"). Carried to the milk
// glass, the milk carafe fills it four times before it is empty (its state, kept under
// "CarafeStates", counts the glasses poured: 0 full, 4 empty); either carafe fills the
// water glass as often as wanted. The container refills the empty milk carafe.

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Animator;
class AudioSource;
class Collider2D;
}  // namespace engine

namespace game {

class CarafeBehaviour : public engine::ComponentBase<CarafeBehaviour> {
 public:
  static constexpr const char* kTypeName = "CarafeBehaviour";
  static constexpr int kFull = 0;
  static constexpr int kEmpty = 4;
  static constexpr std::string_view kFillLevelTrigger = "TRIGGER_CARAFE_EMPTY";

  engine::Animator* carafeAnimator = nullptr;  // its own, taken at creation
  int carafeState = kEmpty;
  engine::AudioSource* audioSource = nullptr;

  // The milk carafe shows its saved level.
  void Start() override;

  // Shows the fill level `carafState` (0 to 4).
  void FillMilkCaraffe(int carafState);
  void MilkGlassAniamtion(engine::Collider2D& other);
  void WaterGlassAnimation(engine::Collider2D& other);
  void SetTrigger(std::string_view name);

  // The milk carafe's state as saved under "CarafeStates": 0 (full) when nothing is,
  // and when the value is no level from 0 to 4 (logged).
  static int LoadMilkState();
  static void SaveMilkState(int state);

  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  bool IsCarried() const;
  void Pour(class GlassBehaviour& glass);
};

}  // namespace game
