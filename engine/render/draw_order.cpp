/*
 * Flattens the scene trees into one sorted list of things to draw and a list of masks.
 * CollectDrawList runs a DrawWalker depth first over the roots; Visit extends a running key at
 * each floor unit or sorting group, gives each drawable a copy of it with a level of its own, and
 * puts it back on the way out. When a cull rectangle and a cache are both given, subtrees a few
 * levels down are first tested as a whole through PassOver. The cache's frame number ties the walk
 * together: it must be raised before the walk, and entries left with an older number are dropped
 * after it.
 */
#include "engine/render/draw_order.h"

#include <algorithm>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/floor_sorting.h"
#include "engine/render/particle_system.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/text_label.h"

namespace engine {

namespace {

// -1: a first, 1: b first, 0: tie.
int CompareLevel(const DrawKeyLevel& a, const DrawKeyLevel& b) {
  // A lower number is drawn first, so order 1 lies under order 2 whatever their depths.
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder ? -1 : 1;
  // This must come before the floor line: other levels keep floorLine at 0, which is no real
  // position to compare with a unit's.
  if (a.onFloor != b.onFloor) return a.onFloor ? 1 : -1;
  if (a.floorLine != b.floorLine) return a.floorLine > b.floorLine ? -1 : 1;
  if (a.depth != b.depth) return a.depth > b.depth ? -1 : 1;
  if (a.sceneOrder != b.sceneOrder) return a.sceneOrder < b.sceneOrder ? -1 : 1;
  return 0;
}

}  // namespace

// Subtrees at these depths below a root keep bounds: the rooms, their layers and the
// groups in them. The roots span the whole row; deeper ones are small.
constexpr int kFirstCachedDepth = 1, kLastCachedDepth = 3;

// The state of one walk. groupKey and group describe the place the walk is in now, while order
// only ever grows.
struct DrawWalker {
  using Cache = SubtreeBoundsCache;
  DrawList& out;
  const Rect* cull;
  Cache* cache;
  // Objects and drawables take numbers from the same counter. A subtree passed over takes none,
  // which leaves gaps out but keeps the relative order of the rest.
  uint32_t order = 0;
  DrawKey groupKey;  // the enclosing groups' levels
  const SortingGroup* group = nullptr;
  bool warnedDepth = false;

  DrawKey KeyFor(int sortingOrder, float z, uint32_t sceneOrder) const {
    // The write needs a free slot: PushLevel stops at kMaxLevels - 1 levels, so the drawable's own
    // level fits.
    DrawKey k = groupKey;
    k.levels[k.count++] = {sortingOrder, z, sceneOrder};
    return k;
  }

  void Add(DrawKind kind, const Component* c, const Affine2D& world, float z, int sortingOrder,
           SpriteMaskInteraction mask) {
    DrawItem item;
    item.kind = kind;
    item.component = c;
    item.world = world;
    item.key = KeyFor(sortingOrder, z, order++);
    item.group = group;
    item.mask = mask;
    out.items.push_back(item);
  }

  // With kMaxLevels at 5, four enclosing levels fit. A fifth is dropped, and what it holds is
  // compared directly with the contents of the fourth. The warning is given once per walk.
  void PushLevel(const SceneObject& o, const DrawKeyLevel& level) {
    if (groupKey.count < DrawKey::kMaxLevels - 1) {
      groupKey.levels[groupKey.count++] = level;
    } else if (!warnedDepth) {
      warnedDepth = true;
      Log::Warning("sorting groups nested deeper than ", DrawKey::kMaxLevels - 1, " under ", o.Path(),
                   ": the inner ones sort as part of the outer");
    }
  }

  static const SortingGroup* GroupOf(const SceneObject& o) {
    for (auto& cp : o.components()) {
      auto* g = KindCast<SortingGroup>(*cp);
      if (g && g->enabled()) return g;
    }
    return nullptr;
  }

  // Takes a snapshot of the values that can alter bounds, sprite count or cullability. Sorting
  // orders are absent because an entry stores no draw keys.
  static Cache::Drawable Describe(const Component& c) {
    Cache::Drawable d{&c, c.enabled(), false, c.kindTag(), 0, {}, {}};
    switch (c.kindTag()) {
      case kind::kSpriteRenderer: {
        auto& sr = static_cast<const SpriteRenderer&>(c);
        d.drawMode = static_cast<uint8_t>(sr.drawMode);
        d.size = sr.size;
        d.sprite = sr.sprite.name;
        break;
      }
      case kind::kSpriteMask: d.sprite = static_cast<const SpriteMask&>(c).sprite.name; break;
      case kind::kTextLabel: d.live = !static_cast<const TextLabel&>(c).text.empty(); break;
      case kind::kParticleSystem: d.live = static_cast<const ParticleSystem&>(c).particleCount() > 0; break;
      default: break;
    }
    return d;
  }

  // Component and kind are not compared, since StillTrue describes the very component the old
  // snapshot points to.
  static bool Same(const Cache::Drawable& a, const Cache::Drawable& b) {
    return a.enabled == b.enabled && a.live == b.live && a.drawMode == b.drawMode && a.size.x == b.size.x &&
           a.size.y == b.size.y && a.sprite == b.sprite;
  }

  // A sorting group draws nothing, but switching it on or off changes the group stored with masks
  // and nested parts, so it is watched too.
  static bool Matters(uint8_t k) {
    return k == kind::kSpriteRenderer || k == kind::kSpriteMask || k == kind::kTextLabel ||
           k == kind::kParticleSystem || k == kind::kSortingGroup;
  }

  // The first rectangle is taken as it is; merging it with the empty starting one would stretch
  // the bounds to the world origin. Joining {2, 3, 1, 1} and {5, 1, 1, 1} gives {2, 1, 4, 3}.
  static void Grow(Rect& into, bool& any, const Rect& b) {
    if (!any) into = b;
    const float x0 = std::min(into.x, b.x), y0 = std::min(into.y, b.y);
    const float x1 = std::max(into.xMax(), b.xMax()), y1 = std::max(into.yMax(), b.yMax());
    into = {x0, y0, x1 - x0, y1 - y0};
    any = true;
  }

  // What the subtree of `o` at `depth` draws, with `g` the group around it, down to the
  // subtrees that keep an entry of their own.
  static void Build(const SceneObject& o, int depth, const SortingGroup* g, Cache::Entry& e) {
    // Recorded before the activity test, so that an inactive object switched on later makes the
    // entry stale.
    e.nodes.push_back({&o, o.transformVersion(), o.componentsVersion(), o.childCount(), o.activeSelf(), o.isDestroyed()});
    if (!o.activeSelf() || o.isDestroyed()) return;
    const Affine2D world = Affine2D::FromMatrix(o.localToWorldMatrix());
    if (const SortingGroup* own = GroupOf(o)) g = own;
    for (auto& cp : o.components()) {
      const Component& c = *cp;
      if (!Matters(c.kindTag())) continue;
      // Disabled components are noted as well, otherwise enabling one would go unnoticed.
      e.drawables.push_back(Describe(c));
      if (!c.enabled()) continue;
      if (e.drawables.back().live) e.ownCullable = false;
      if (c.kindTag() == kind::kSpriteRenderer) {
        auto& sr = static_cast<const SpriteRenderer&>(c);
        if (!sr.draws()) continue;
        Grow(e.ownBounds, e.ownAny, TransformedBounds(world, sr.localRect()));
        ++e.ownSprites;
      } else if (c.kindTag() == kind::kSpriteMask) {
        auto& mask = static_cast<const SpriteMask&>(c);
        // A mask adds nothing to the bounds. It is kept as a part because it must be listed even
        // when the subtree is passed over.
        if (!mask.sprite.empty()) e.parts.push_back({nullptr, nullptr, {&mask, world, g}});
      }
    }
    for (auto& ch : o.children()) {
      // The same depth and child count test as in Visit, so a subtree gets its own entry just
      // where the walk may ask for one. Leaves and deeper objects are folded into this entry.
      if (depth + 1 <= kLastCachedDepth && ch->childCount() > 0)
        e.parts.push_back({ch.get(), g, {}});
      else
        Build(*ch, depth + 1, g, e);
    }
  }

  // Whether what the entry's own bounds were made from is unchanged.
  bool StillTrue(const Cache::Entry& e, const SortingGroup* g) const {
    // These tests come first because the loops below follow raw pointers taken when the entry was
    // made. Empty nodes mean a new entry, as Build records at least the object itself.
    if (e.nodes.empty() || e.life.expired() || e.hierarchy != SceneObject::hierarchyChanges() || e.group != g)
      return false;
    for (const Cache::Node& n : e.nodes) {
      const SceneObject& o = *n.object;
      if (o.transformVersion() != n.transformVersion || o.componentsVersion() != n.componentsVersion ||
          o.childCount() != n.children || o.activeSelf() != n.active || o.isDestroyed() != n.destroyed)
        return false;
    }
    // Runs only once the component versions have matched, since it follows the stored component
    // pointers.
    for (const Cache::Drawable& d : e.drawables)
      if (!Same(d, Describe(*d.component))) return false;
    return true;
  }

  // The entry of `o` at `depth` (with `g` around it), made again where it changed, its
  // nested ones likewise, and its bounds gathered from theirs.
  Cache::Entry& Ensure(const SceneObject& o, int depth, const SortingGroup* g) {
    // The reference stays good while the recursion below adds entries: an unordered_map may rehash
    // without moving its elements. A container that moves them would break this.
    Cache::Entry& e = cache->entries_[&o];
    // A parent's Ensure has often brought the nested entries up to date before Visit reaches them.
    if (e.seen == cache->frame_ && !e.nodes.empty()) return e;  // already asked this frame
    if (!StillTrue(e, g)) {
      e = Cache::Entry{};
      e.life = o.lifeToken();
      e.hierarchy = SceneObject::hierarchyChanges();
      e.group = g;
      Build(o, depth, g, e);
      ++cache->rebuilt_;
    }
    e.seen = cache->frame_;
    // The totals start again from the entry's own values each frame, because a nested subtree can
    // change while nothing of this entry does. The recursion also marks nested entries as seen,
    // which saves them from being dropped.
    e.bounds = e.ownBounds;
    e.any = e.ownAny;
    e.cullable = e.ownCullable;
    e.sprites = e.ownSprites;
    for (const Cache::Part& p : e.parts) {
      if (!p.nested) continue;
      const Cache::Entry& n = Ensure(*p.nested, depth + 1, p.group);
      if (n.any) Grow(e.bounds, e.any, n.bounds);
      e.cullable = e.cullable && n.cullable;
      e.sprites += n.sprites;
    }
    return e;
  }

  // Call only after Ensure on the same entry, which has made the nested entries looked up here.
  // Parts are in scene order, so the masks come out as Visit would list them.
  void ListMasks(const Cache::Entry& e) {
    for (const Cache::Part& p : e.parts) {
      if (p.nested)
        ListMasks(cache->entries_[p.nested]);
      else
        out.masks.push_back(p.mask);
    }
  }

  // True when the whole subtree of `o` lies outside the view: its masks are listed, its
  // sprites counted as culled, and nothing else of it is visited.
  bool PassOver(const SceneObject& o, int depth) {
    const Cache::Entry& e = Ensure(o, depth, group);
    // A subtree that draws nothing has no bounds to test and is passed over as well.
    if (!e.cullable || (e.any && e.bounds.Overlaps(*cull))) return false;
    out.culled += e.sprites;
    ListMasks(e);
    return true;
  }

  void Visit(const SceneObject& o, int depth) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    // Tested before any matrix or key work. If the subtree may be visible, the walk goes on and
    // its nested subtrees get the same test.
    if (cache && cull && depth >= kFirstCachedDepth && depth <= kLastCachedDepth && o.childCount() > 0 &&
        PassOver(o, depth))
      return;
    // The object's own world matrix is kept between frames until its transform changes.
    const Matrix4x4& m = o.localToWorldMatrix();
    Affine2D world = Affine2D::FromMatrix(m);
    // Element 14 is the z of the matrix's translation, the depth used in the keys.
    float z = m.m[14];
    // Taken before the object's contents, so a group or unit sorts by where its object stands in
    // the tree.
    uint32_t self = order++;

    DrawKey savedKey = groupKey;
    const SortingGroup* savedGroup = group;
    // The floor level is pushed before the group's, so a unit that is also a sorting group is
    // placed by its floor line first. Only the group changes the pointer stored with items and
    // masks.
    if (const FloorSorting* floor = FloorOf(o)) PushLevel(o, {floor->sortingOrder, z, self, true, FloorLineOf(o)});
    if (const SortingGroup* g = GroupOf(o)) {
      PushLevel(o, {g->sortingOrder, z, self});
      group = g;
    }
    for (auto& cp : o.components()) {
      const Component* c = cp.get();
      if (!c->enabled()) continue;
      switch (c->kindTag()) {
        case kind::kSpriteRenderer: {
          auto* sr = static_cast<const SpriteRenderer*>(c);
          if (!sr->draws()) break;
          // Only sprites are tested one by one; text and particles are added wherever they are.
          if (cull && !TransformedBounds(world, sr->localRect()).Overlaps(*cull)) {
            ++out.culled;
            break;
          }
          Add(DrawKind::Sprite, c, world, z, sr->sortingOrder, sr->maskInteraction);
          break;
        }
        case kind::kTextLabel: {
          auto* tl = static_cast<const TextLabel*>(c);
          if (!tl->text.empty()) Add(DrawKind::Text, c, world, z, tl->sortingOrder, SpriteMaskInteraction::None);
          break;
        }
        case kind::kParticleSystem: {
          auto* ps = static_cast<const ParticleSystem*>(c);
          if (ps->particleCount() > 0) Add(DrawKind::Particles, c, world, z, ps->sortingOrder, SpriteMaskInteraction::None);
          break;
        }
        case kind::kSpriteMask: {
          auto* mask = static_cast<const SpriteMask*>(c);
          if (!mask->sprite.empty()) out.masks.push_back({mask, world, group});
          break;
        }
        default: break;
      }
    }
    // Children come after the object's own components and so draw over them when order and depth
    // are equal.
    for (auto& ch : o.children()) Visit(*ch, depth + 1);
    // Without this, the next sibling would sort inside this object's group.
    groupKey = savedKey;
    group = savedGroup;
  }
};


// The first level that differs decides. A renderer of order 50 inside a group of order 1 has
// levels 1, 50 and is drawn before a lone renderer of order 2: 1 against 2 settles it.
bool DrawsBefore(const DrawKey& a, const DrawKey& b) {
  int n = std::min(a.count, b.count);
  for (int i = 0; i < n; ++i) {
    int c = CompareLevel(a.levels[i], b.levels[i]);
    if (c != 0) return c < 0;
  }
  return a.count < b.count;
}

// Sorts positions and leaves the keys alone: orders 3, 1, 2 give the indices 1, 2, 0.
std::vector<size_t> SortDrawOrder(const std::vector<DrawKey>& keys) {
  std::vector<size_t> idx(keys.size());
  std::iota(idx.begin(), idx.end(), size_t{0});
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return DrawsBefore(keys[a], keys[b]); });
  return idx;
}

void CollectDrawList(const std::vector<const Scene*>& scenes, DrawList& out, const Rect* cull,
                     SubtreeBoundsCache* cache) {
  out.Clear();
  // Makes every entry count as unseen until Ensure touches it. Without a cull rectangle none is
  // touched, so such a call empties the cache.
  if (cache) ++cache->frame_;
  DrawWalker w{out, cull, cache};
  // One walker serves all the scenes, so numbering runs on and earlier scenes win ties. Null
  // scenes are skipped.
  for (const Scene* s : scenes)
    if (s)
      for (auto& r : s->roots()) w.Visit(*r, 0);
  // An entry not looked at this frame may outlive its object: dropped.
  if (cache) std::erase_if(cache->entries_, [&](const auto& kv) { return kv.second.seen != cache->frame_; });
  std::stable_sort(out.items.begin(), out.items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return DrawsBefore(a.key, b.key); });
}

}  // namespace engine
