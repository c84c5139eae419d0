#pragma once
// Text in the world, drawn in the sort order with the sprites. The object's position is
// the middle of the text's left edge, centre or right edge, after `alignment`.

#include <string>

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"
#include "engine/render/text_cache.h"

namespace engine {

class TextLabel : public ComponentBase<TextLabel> {
 public:
  static constexpr const char* kTypeName = "TextLabel";
  static constexpr uint8_t kKindTag = kind::kTextLabel;
  std::string text;  // UTF-8
  Color color{0, 0, 0, 1};
  float fontSize = 0.5f;  // the font's em size in world units
  TextAlignment alignment = TextAlignment::Center;
  float maxWidth = 0;     // wraps lines longer than this (world units); 0: one line
  int sortingOrder = 0;
};

}  // namespace engine
