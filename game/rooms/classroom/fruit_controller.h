#pragma once
// Counts the fruit slices eaten and, after twelve, brings the whole fruits back to
// their places. The count lives as long as the app runs: a scene load keeps it, a
// restart starts it again from 0.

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
  // Slices eaten since the fruits last came back.
  static inline int pieceNumber = 0;

  std::vector<engine::SceneObject*> fruits;  // the whole fruits, at most 3
  std::array<engine::Vector3, 3> firstPositions{};

  void Awake() override { Instance = this; }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
  void Start() override { SetFruitDefaultPositions(); }

  void SetFruitDefaultPositions();
  // A slice was eaten; the twelfth brings every fruit back, shown, to its place.
  void UpdateFruitsToDefault();
};

}  // namespace game
