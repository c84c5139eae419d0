#pragma once
// A paintable part of an easel picture, with its two looks set in the scene.

#include <string>

#include "engine/core/component.h"

namespace game {

class PaintingPart : public engine::ComponentBase<PaintingPart> {
 public:
  static constexpr const char* kTypeName = "PaintingPart";
  // Sprite names for now; they become sprite references when sprites exist.
  std::string paintedSprite;
  std::string unpaintedSprite;
};

}  // namespace game
