#pragma once
// The saved record of one fixture, written once at first registration and never
// changed. Members are in their saved order. Registration fills Id, Name,
// DefaultPosition and Type; DefaultParentType stays LAYER and DefaultParentId none.

#include <optional>
#include <string>

#include "engine/core/math.h"
#include "game/helpers/constants.h"

namespace game {

struct UnmovableModel {
  std::optional<std::string> Id;
  std::optional<std::string> Name;
  engine::Vector3 DefaultPosition;  // local position as built
  ParentType DefaultParentType = ParentType::LAYER;
  std::optional<std::string> DefaultParentId;
  UnmovableObjectType Type = UnmovableObjectType::DEFAULT;

  bool operator==(const UnmovableModel&) const = default;
};

}  // namespace game
