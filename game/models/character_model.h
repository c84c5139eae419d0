#pragma once
// The saved record of one character. Members are in their saved order; their
// meaning is that of the same members of MovableModel. A character's parent is
// never of type CHARACTER.

#include <optional>
#include <string>

#include "engine/core/math.h"
#include "game/helpers/constants.h"

namespace game {

struct CharacterModel {
  std::optional<std::string> Id;
  std::optional<std::string> Name;
  engine::Vector3 DefaultPosition;
  engine::Vector3 CurrentPosition;
  engine::Vector3 CurrentScale;
  ParentType DefaultParentType = ParentType::LAYER;
  ParentType CurrentParentType = ParentType::LAYER;
  std::optional<std::string> DefaultParentId;
  std::optional<std::string> CurrentParentId;

  bool operator==(const CharacterModel&) const = default;
};

}  // namespace game
