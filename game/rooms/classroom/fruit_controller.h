#pragma once
// Counts the fruit slices eaten and, after twelve, brings the whole fruits back to
// their places. Which fruits and slices show, and the count, are saved: a scene load
// or a restart finds the fruit corner as the child left it.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

class FruitController : public engine::ComponentBase<FruitController> {
 public:
  static constexpr const char* kTypeName = "FruitController";
  static constexpr int kSlicesToRestore = 12;

  static inline FruitController* Instance = nullptr;
  // Slices eaten since the fruits last came back; taken from the saved count at start.
  static inline int pieceNumber = 0;

  std::vector<engine::SceneObject*> fruits;  // the whole fruits, at most 3
  std::array<engine::Vector3, 3> firstPositions{};

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  void Start() override;

  void SetFruitDefaultPositions();
  // A slice was eaten; the twelfth brings every fruit back, shown, to its place. Saved.
  void UpdateFruitsToDefault();
  // Saves which fruits and slices show (by name) and the count; after every cut and
  // every slice eaten.
  void SaveFruitStates();
  // Shows and hides the fruits and slices as saved, and takes the saved count.
  void RestoreFruitStates();

 private:
  // Every slice of the scene, hidden ones too.
  std::vector<engine::SceneObject*> Slices() const;
};

}  // namespace game
