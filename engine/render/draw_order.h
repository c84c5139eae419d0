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
#include <memory>
#include <string>
#include <unordered_map>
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

// The world bounds of whole subtrees (the rooms and what they hold), kept between frames
// so a subtree outside the view is passed over in one test. An entry remembers what its
// bounds were made from: each object's transform version, activity, children and
// components, each drawable's sprite, size and mode, and the enclosing sorting group.
// Any difference, or any re-parenting in the process, makes it again. A subtree showing
// text or live particles is never passed over (their extent is not known here).
class SubtreeBoundsCache {
 public:
  // Drops every entry (a new scene).
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  int rebuilt() const { return rebuilt_; }  // entries made again, since made

 private:
  friend struct DrawWalker;
  friend void CollectDrawList(const std::vector<const Scene*>&, DrawList&, const Rect*, SubtreeBoundsCache*);
  struct Node {
    const SceneObject* object;
    uint32_t transformVersion, componentsVersion;
    int children;
    bool active, destroyed;
  };
  struct Drawable {
    const Component* component;
    bool enabled, live;  // live: text shown or particles alive
    uint8_t kind;
    uint8_t drawMode;
    Vector2 size;
    std::string sprite;
  };
  // In scene order: a mask of the entry's own, or a subtree with an entry of its own.
  struct Part {
    const SceneObject* nested = nullptr;
    const SortingGroup* group = nullptr;  // around `nested`
    MaskItem mask;
  };
  struct Entry {
    std::weak_ptr<const void> life;
    uint64_t hierarchy = 0;
    const SortingGroup* group = nullptr;  // enclosing, when made
    // What the entry's own bounds were made from; nested subtrees answer for themselves.
    std::vector<Node> nodes;
    std::vector<Drawable> drawables;
    std::vector<Part> parts;              // drawn or not, masks are always listed
    Rect ownBounds{};
    bool ownAny = false, ownCullable = true;
    int ownSprites = 0;
    // With the nested subtrees', as of this frame.
    Rect bounds{};
    bool any = false;                     // anything drawn at all
    bool cullable = true;
    int sprites = 0;
    unsigned seen = 0;
  };
  std::unordered_map<const SceneObject*, Entry> entries_;
  unsigned frame_ = 0;
  int rebuilt_ = 0;
};

// Everything drawable under the active objects of `scenes`, sorted. Enabled sprite
// renderers, text labels and particle systems are drawn; with `cull`, sprites whose
// world bounds miss that rectangle are left out (counted in `culled`). With `cache` too,
// whole subtrees outside it are passed over; the list is the same.
void CollectDrawList(const std::vector<const Scene*>& scenes, DrawList& out, const Rect* cull = nullptr,
                     SubtreeBoundsCache* cache = nullptr);

}  // namespace engine
