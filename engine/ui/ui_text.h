#pragma once
// UI text inside its RectTransform's rectangle.

#include <string>

#include "engine/core/component.h"
#include "engine/render/render_kind.h"
#include "engine/core/math.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class UIText : public ComponentBase<UIText> {
 public:
  static constexpr const char* kTypeName = "UIText";
  static constexpr uint8_t kKindTag = kind::kUIText;
  std::string text;  // UTF-8
  Color color{0, 0, 0, 1};
  float fontSize = 36;  // reference pixels (em size)
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;     // break lines at the rectangle's width
  bool raycastTarget = false;
};

}  // namespace engine
