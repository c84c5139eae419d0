#pragma once
// A paintable part of an easel picture, with its two looks set in the scene.

#include "engine/core/component.h"
#include "engine/render/sprite.h"

namespace game {

class PaintingPart : public engine::ComponentBase<PaintingPart> {
 public:
  static constexpr const char* kTypeName = "PaintingPart";
  engine::Sprite paintedSprite;
  engine::Sprite unpaintedSprite;
};

}  // namespace game
