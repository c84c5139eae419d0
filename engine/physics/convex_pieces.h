#pragma once
// Splits a collider outline into convex pieces of at most eight corners, the form
// the narrow phase takes. Internal to the physics module.

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::physics_detail {

constexpr int kMaxPieceCorners = 8;

// Corners counter-clockwise.
struct ConvexPiece {
  std::array<Vector2, kMaxPieceCorners> v{};
  int n = 0;
};

enum class OutlineStatus {
  Ok,        // split as drawn
  Repaired,  // crossing edges: the convex hull stands in for it (`problem` says why)
  Unusable,  // no area left (`problem` says why); `out` is empty
};

// `points` moved by `offset`, either winding, convex or not. `out` is replaced.
OutlineStatus SplitOutline(const std::vector<Vector2>& points, Vector2 offset, std::vector<ConvexPiece>& out,
                           std::string& problem);

}  // namespace engine::physics_detail
