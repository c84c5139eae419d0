/*
 * Decides whether an object stands on a floor and at what height it is ordered there. FloorOf
 * looks for the floor on the direct parent and asks IsUnit; the draw walk then calls FloorLineOf
 * for the units. Both questions look at the object first and at its direct children only when it
 * gives no answer.
 */
#include "engine/render/floor_sorting.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/scene_object.h"
#include "engine/render/affine2d.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

bool Drawn(const SpriteRenderer& sr) { return sr.enabled() && sr.draws(); }

// The lowest order drawn on `o` itself, or none.
std::optional<int> OwnOrder(const SceneObject& o) {
  std::optional<int> lowest;
  for (auto& cp : o.components())
    if (auto* sr = KindCast<SpriteRenderer>(*cp); sr && Drawn(*sr))
      lowest = std::min(lowest.value_or(sr->sortingOrder), sr->sortingOrder);
  return lowest;
}

// The lowest bottom edge of the sprites on `o`, or +infinity.
float LowestEdge(const SceneObject& o) {
  // Infinity means no sprite was found, which a plain 0 could not tell from an edge at y = 0.
  float lowest = std::numeric_limits<float>::infinity();
  bool any = false;
  Affine2D world;
  for (auto& cp : o.components()) {
    auto* sr = KindCast<SpriteRenderer>(*cp);
    if (!sr || !Drawn(*sr)) continue;
    // The matrix is fetched once, and only if something is drawn.
    if (!any) world = Affine2D::FromMatrix(o.localToWorldMatrix());
    any = true;
    lowest = std::min(lowest, TransformedBounds(world, sr->localRect()).y);
  }
  return lowest;
}

}  // namespace

// With the default range, children of orders 12 and 40 give 12, a unit; 40 alone is outside.
bool FloorSorting::IsUnit(const SceneObject& child) const {
  std::optional<int> order;
  for (auto& cp : child.components())
    if (auto* g = KindCast<SortingGroup>(*cp); g && g->enabled()) order = g->sortingOrder;
  if (!order) order = OwnOrder(child);
  if (!order)
    for (auto& ch : child.children())
      if (ch->activeSelf())
        if (std::optional<int> o = OwnOrder(*ch)) order = std::min(order.value_or(*o), *o);
  return order && *order >= lowestOrder && *order <= highestOrder;
}

float FloorLineOf(const SceneObject& unit) {
  float line = LowestEdge(unit);
  if (line == std::numeric_limits<float>::infinity())
    for (auto& ch : unit.children())
      if (ch->activeSelf() && !ch->isDestroyed()) line = std::min(line, LowestEdge(*ch));
  // With no drawn sprites at all, the object's position stands in.
  return line == std::numeric_limits<float>::infinity() ? unit.position().y : line;
}

const FloorSorting* FloorOf(const SceneObject& o) {
  const SceneObject* parent = o.parent();
  if (!parent) return nullptr;
  auto* floor = FindKind<const FloorSorting>(*parent);
  return floor && floor->enabled() && floor->IsUnit(o) ? floor : nullptr;
}

}  // namespace engine
