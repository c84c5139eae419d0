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
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder ? -1 : 1;
  if (a.onFloor != b.onFloor) return a.onFloor ? 1 : -1;
  if (a.floorLine != b.floorLine) return a.floorLine > b.floorLine ? -1 : 1;
  if (a.depth != b.depth) return a.depth > b.depth ? -1 : 1;
  if (a.sceneOrder != b.sceneOrder) return a.sceneOrder < b.sceneOrder ? -1 : 1;
  return 0;
}

struct Walker {
  DrawList& out;
  const Rect* cull;
  uint32_t order = 0;
  DrawKey groupKey;  // the enclosing groups' levels
  const SortingGroup* group = nullptr;
  bool warnedDepth = false;

  DrawKey KeyFor(int sortingOrder, float z, uint32_t sceneOrder) const {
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

  void PushLevel(const SceneObject& o, const DrawKeyLevel& level) {
    if (groupKey.count < DrawKey::kMaxLevels - 1) {
      groupKey.levels[groupKey.count++] = level;
    } else if (!warnedDepth) {
      warnedDepth = true;
      Log::Warning("sorting groups nested deeper than ", DrawKey::kMaxLevels - 1, " under ", o.Path(),
                   ": the inner ones sort as part of the outer");
    }
  }

  void Visit(const SceneObject& o, const Matrix4x4& parent) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    Matrix4x4 m = parent * Matrix4x4::TRS(o.localPosition(), o.localRotation(), o.localScale());
    Affine2D world = Affine2D::FromMatrix(m);
    float z = m.m[14];
    uint32_t self = order++;

    DrawKey savedKey = groupKey;
    const SortingGroup* savedGroup = group;
    if (const FloorSorting* floor = FloorOf(o)) PushLevel(o, {floor->sortingOrder, z, self, true, FloorLineOf(o)});
    for (auto& cp : o.components()) {
      auto* g = KindCast<SortingGroup>(*cp);
      if (!g || !g->enabled()) continue;
      PushLevel(o, {g->sortingOrder, z, self});
      group = g;
      break;
    }

    for (auto& cp : o.components()) {
      const Component* c = cp.get();
      if (!c->enabled()) continue;
      switch (c->kindTag()) {
        case kind::kSpriteRenderer: {
          auto* sr = static_cast<const SpriteRenderer*>(c);
          if (!sr->draws()) break;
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
    for (auto& ch : o.children()) Visit(*ch, m);
    groupKey = savedKey;
    group = savedGroup;
  }
};

}  // namespace

bool DrawsBefore(const DrawKey& a, const DrawKey& b) {
  int n = std::min(a.count, b.count);
  for (int i = 0; i < n; ++i) {
    int c = CompareLevel(a.levels[i], b.levels[i]);
    if (c != 0) return c < 0;
  }
  return a.count < b.count;
}

std::vector<size_t> SortDrawOrder(const std::vector<DrawKey>& keys) {
  std::vector<size_t> idx(keys.size());
  std::iota(idx.begin(), idx.end(), size_t{0});
  std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return DrawsBefore(keys[a], keys[b]); });
  return idx;
}

void CollectDrawList(const std::vector<const Scene*>& scenes, DrawList& out, const Rect* cull) {
  out.Clear();
  Walker w{out, cull};
  Matrix4x4 identity;
  for (const Scene* s : scenes)
    if (s)
      for (auto& r : s->roots()) w.Visit(*r, identity);
  std::stable_sort(out.items.begin(), out.items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return DrawsBefore(a.key, b.key); });
}

}  // namespace engine
