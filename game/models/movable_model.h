#pragma once
// The saved record of one draggable prop. Members are in their saved order.

#include <optional>
#include <string>

#include "engine/core/math.h"
#include "game/helpers/constants.h"

namespace game {

struct MovableModel {
  std::optional<std::string> Id;    // the prop's identity; none until registered
  std::optional<std::string> Name;  // its scene object name
  engine::Vector3 DefaultPosition;  // local position in the scene as built
  // Local position now, relative to the current parent; in a hand, the hand's slot position.
  engine::Vector3 CurrentPosition;
  engine::Vector3 DefaultRotation;  // local Euler angles as built
  engine::Vector3 CurrentRotation;  // local Euler angles now
  engine::Vector3 CurrentScale;     // local scale now (a new record has zero, not one)
  MovableObjectType Type = MovableObjectType::DEFAULT;
  ParentType DefaultParentType = ParentType::LAYER;
  ParentType CurrentParentType = ParentType::LAYER;
  std::optional<std::string> DefaultParentId;  // identity of the parent as built
  std::optional<std::string> CurrentParentId;  // identity of the parent now
  // Which hand holds the prop while CurrentParentType is CHARACTER.
  game::HandType HandType = game::HandType::LEFTHAND;
  game::MovementType MovementType = game::MovementType::UNLIMITED;
  bool IsPersistent = false;
  bool IsDeleted = false;  // thrown into the garbage bin: never shown again

  // Vectors compare as positions do (squared distance below 1e-10).
  bool operator==(const MovableModel&) const = default;
};

}  // namespace game
