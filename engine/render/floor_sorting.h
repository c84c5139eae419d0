#pragma once
// A floor: what stands on it is drawn front to back by where it stands. Each direct child
// whose own sorting order lies in [lowestOrder, highestOrder] is a unit, drawn whole (with
// everything it holds, in their own order) at `sortingOrder`; among the units of every
// floor, the one whose floor line is lower is drawn in front. Other children (pictures
// on the wall, lights) are drawn as usual.
//
// A unit's own order: its sorting group's, else the lowest of its own renderers', else the
// lowest of its direct children's. Its floor line: the lowest edge of the sprites on it,
// else of those on its direct children (a figure drawn in pieces), else its own y.

#include "engine/core/component.h"
#include "engine/render/render_kind.h"

namespace engine {

class SceneObject;

class FloorSorting : public ComponentBase<FloorSorting> {
 public:
  static constexpr const char* kTypeName = "FloorSorting";
  static constexpr uint8_t kKindTag = kind::kFloorSorting;
  int sortingOrder = 0;
  int lowestOrder = -100;
  int highestOrder = 30;

  // Whether `child` (a direct child of this floor's object) is a unit.
  bool IsUnit(const SceneObject& child) const;
};

// The world y of `unit`'s floor line (see above).
float FloorLineOf(const SceneObject& unit);
// The floor `o` stands on as a unit, or null.
const FloorSorting* FloorOf(const SceneObject& o);

}  // namespace engine
