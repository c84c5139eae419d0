#pragma once
// A potted plant's sensor (a child of the plant object, whose name contains "Plant"):
// watered for 2 s by the can's spout, the plant grows one stage, after the last back to
// the first. The stage is saved under the sensor's name + "PLANT_LAST_SPRITE_NUMBER".

#include <vector>

#include "engine/core/component.h"
#include "engine/time/routine.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class PlantBehaviour : public engine::ComponentBase<PlantBehaviour> {
 public:
  static constexpr const char* kTypeName = "PlantBehaviour";

  bool isCollideWithWateringCan = false;
  int spriteTrackNumber = 0;      // the stage shown
  float growingWaitTime = 2;      // seconds of watering for one stage
  std::vector<engine::SpriteRenderer*> plantSpriteList;  // one per stage; one is enabled
  engine::RoutineId lastGrowingRoutine = 0;  // 0: none started yet

  // Shows the saved stage.
  void Start() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

  // The spout started touching: the wait for the next stage begins.
  void TriggerPlantGrowing();
  // The other collider is the can's spout ("watering" under "WateringCan").
  static bool CheckIsWateringCan(const engine::Collider2D& collision);

  void PreparePlantSpritesOnStart();
  engine::Routine StartPlantGrowing();
  void ChangePlantSprite();
  void IncreaseSpriteTrackNumber();
  void SaveLastSpriteTrackNumber();

 private:
  void Show(int stage, bool on);
};

}  // namespace game
