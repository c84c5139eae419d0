#pragma once
// A sprite whose shape (its alpha) shows the renderers that are visible inside a mask
// (and hides those visible outside it). A mask inside a sorting group works on the
// renderers of that group only; a mask outside every group, on the renderers outside
// every group. The mask itself is not drawn.

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteMask : public ComponentBase<SpriteMask> {
 public:
  static constexpr const char* kTypeName = "SpriteMask";
  static constexpr uint8_t kKindTag = kind::kSpriteMask;
  Sprite sprite;
};

}  // namespace engine
