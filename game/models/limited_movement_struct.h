#pragma once
// One fixed position of a limited-position container, held in memory only.

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

struct LimitedMovementStruct {
  engine::SceneObject* Transform = nullptr;  // the prop this position belongs to
  engine::Vector3 Position;
  engine::Vector3 SecondPosition;  // the zero vector: there is no second position
  bool isDuplicated = false;
  bool isSettled = false;                       // the position is taken
  engine::SceneObject* targetParent = nullptr;  // where the prop hangs when placed here

  // There is a second position: SecondPosition is not the zero vector.
  bool HasSecondPosition() const { return SecondPosition.SqrMagnitude() >= 1e-10f; }
  // The position nearest to the local position `transformPosition`; a tie goes to the second.
  engine::Vector3 GetPosition(engine::Vector3 transformPosition) const {
    if (!HasSecondPosition()) return Position;
    return (transformPosition - Position).SqrMagnitude() < (transformPosition - SecondPosition).SqrMagnitude()
               ? Position
               : SecondPosition;
  }
};

}  // namespace game
