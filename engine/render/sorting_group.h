#pragma once
// Sorts every renderer under its object as one unit with this sorting order; inside the
// group the renderers sort among themselves as usual. Groups nest.

#include "engine/core/component.h"

namespace engine {

class SortingGroup : public ComponentBase<SortingGroup> {
 public:
  static constexpr const char* kTypeName = "SortingGroup";
  int sortingOrder = 0;
};

}  // namespace engine
