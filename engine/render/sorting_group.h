#pragma once
// Sorts every renderer under its object as one unit with this sorting order; inside the
// group the renderers sort among themselves as usual. Groups nest.

#include "engine/core/component.h"
#include "engine/render/render_kind.h"

namespace engine {

class SortingGroup : public ComponentBase<SortingGroup> {
 public:
  static constexpr const char* kTypeName = "SortingGroup";
  static constexpr uint8_t kKindTag = kind::kSortingGroup;
  int sortingOrder = 0;
};

}  // namespace engine
