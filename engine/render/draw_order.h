#pragma once
// The draw order of the world and the list of what to draw.
//
// Order: sorting group first (a group sorts as one unit by its own sortingOrder, depth
// and scene order), then sortingOrder, then depth (z: the further, the larger z, drawn
// first), then scene order (depth first from the roots; active scene before the kept
// one). The sort is stable. What stands on a floor (floor_sorting.h) sorts as a unit
// like a group, after the other things of its sortingOrder, and before the depth by its
// floor line: the lower, the later.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/affine2d.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

class Component;
class Scene;
class SortingGroup;
class SpriteMask;

struct DrawKeyLevel {
  int sortingOrder = 0;
  float depth = 0;          // world z
  uint32_t sceneOrder = 0;  // position in the depth-first walk
  bool onFloor = false;     // a unit standing on a floor
  float floorLine = 0;      // its floor line's world y
};

// One level per enclosing sorting group (outermost first), then the renderer's own.
struct DrawKey {
  static constexpr int kMaxLevels = 5;
  DrawKeyLevel levels[kMaxLevels];
  int count = 0;
};

// True when `a` is drawn before (under) `b`.
bool DrawsBefore(const DrawKey& a, const DrawKey& b);
// The indices of `keys` in drawing order (stable).
std::vector<size_t> SortDrawOrder(const std::vector<DrawKey>& keys);

enum class DrawKind { Sprite, Text, Particles };

struct DrawItem {
  DrawKind kind = DrawKind::Sprite;
  const Component* component = nullptr;
  Affine2D world;                         // local x/y to world x/y
  DrawKey key;
  const SortingGroup* group = nullptr;    // nearest enclosing sorting group
  SpriteMaskInteraction mask = SpriteMaskInteraction::None;
};

struct MaskItem {
  const SpriteMask* mask = nullptr;
  Affine2D world;
  const SortingGroup* group = nullptr;
};

struct DrawList {
  std::vector<DrawItem> items;  // in drawing order
  std::vector<MaskItem> masks;
  int culled = 0;
  void Clear() {
    items.clear();
    masks.clear();
    culled = 0;
  }
};

// Everything drawable under the active objects of `scenes`, sorted. Enabled sprite
// renderers, text labels and particle systems are drawn; with `cull`, sprites whose
// world bounds miss that rectangle are left out (counted in `culled`).
void CollectDrawList(const std::vector<const Scene*>& scenes, DrawList& out, const Rect* cull = nullptr);

}  // namespace engine
