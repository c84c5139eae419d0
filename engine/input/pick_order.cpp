#include "engine/input/pick_order.h"

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/render/draw_order.h"
#include "engine/render/floor_sorting.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"

namespace engine {

namespace {

// One level of a draw key, with the scene order kept as a place in the tree so that two
// keys compare without numbering the whole scene.
struct Level {
  int sortingOrder = 0;
  float depth = 0;
  const SceneObject* object = nullptr;
  int component = -1;  // -2: the object as a floor unit, -1: as a sorting group, then its renderers
  bool onFloor = false;
  float floorLine = 0;
};

struct Key {
  Level levels[DrawKey::kMaxLevels];
  int count = 0;
};

// Roots first: the path of an object from its scene's root list.
void Chain(const SceneObject* o, std::vector<const SceneObject*>& out) {
  out.clear();
  for (; o; o = o->parent()) out.push_back(o);
}

int RootIndex(const SceneObject* root) {
  const Scene* s = root->scene();
  if (!s) return 0;
  const auto& roots = s->roots();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i].get() == root) return static_cast<int>(i);
  return static_cast<int>(roots.size());
}

// The active scene is drawn before the kept one.
int SceneRank(const SceneObject* root) {
  if (!Runtime::HasCurrent()) return 0;
  return root->scene() == Runtime::Current().activeScene() ? 0 : 1;
}

// -1: a is walked before b, 1: after, 0: the same place.
int TreeOrder(const Level& a, const Level& b) {
  if (a.object == b.object) return a.component == b.component ? 0 : (a.component < b.component ? -1 : 1);
  thread_local std::vector<const SceneObject*> ca, cb;
  Chain(a.object, ca);
  Chain(b.object, cb);
  auto ia = ca.rbegin(), ib = cb.rbegin();
  if (*ia != *ib) {
    int ra = SceneRank(*ia), rb = SceneRank(*ib);
    if (ra != rb) return ra < rb ? -1 : 1;
    int xa = RootIndex(*ia), xb = RootIndex(*ib);
    if (xa != xb) return xa < xb ? -1 : 1;
    return *ia < *ib ? -1 : 1;  // two roots of different scenes with equal rank: any fixed order
  }
  while (true) {
    ++ia;
    ++ib;
    // An ancestor's own things are walked before its children's.
    if (ia == ca.rend()) return -1;
    if (ib == cb.rend()) return 1;
    if (*ia != *ib) return (*ia)->GetSiblingIndex() < (*ib)->GetSiblingIndex() ? -1 : 1;
  }
}

int CompareLevel(const Level& a, const Level& b) {
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder ? -1 : 1;
  if (a.onFloor != b.onFloor) return a.onFloor ? 1 : -1;
  if (a.floorLine != b.floorLine) return a.floorLine > b.floorLine ? -1 : 1;
  if (a.depth != b.depth) return a.depth > b.depth ? -1 : 1;
  return TreeOrder(a, b);
}

// True when a is drawn before (under) b.
bool Before(const Key& a, const Key& b) {
  int n = a.count < b.count ? a.count : b.count;
  for (int i = 0; i < n; ++i)
    if (int c = CompareLevel(a.levels[i], b.levels[i]); c != 0) return c < 0;
  return a.count < b.count;
}

// The key of something drawn on `o` at `sortingOrder` (component index `component`).
Key KeyFor(const SceneObject& o, int sortingOrder, int component) {
  thread_local std::vector<const SceneObject*> chain;
  Chain(&o, chain);
  Key k;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (k.count >= DrawKey::kMaxLevels - 1) break;  // deeper groups sort as part of the outer, as drawn
    if (const FloorSorting* floor = FloorOf(**it)) {
      k.levels[k.count++] = {floor->sortingOrder, (*it)->position().z, *it, -2, true, FloorLineOf(**it)};
      if (k.count >= DrawKey::kMaxLevels - 1) break;
    }
    for (auto& cp : (*it)->components())
      if (auto* g = dynamic_cast<const SortingGroup*>(cp.get()); g && g->enabled()) {
        k.levels[k.count++] = {g->sortingOrder, (*it)->position().z, *it, -1};
        break;
      }
  }
  k.levels[k.count++] = {sortingOrder, o.position().z, &o, component};
  return k;
}

// The topmost drawn thing on `o` alone; false when it draws nothing.
bool TopOfObject(const SceneObject& o, Key& top) {
  bool found = false;
  int index = 0;
  for (auto& cp : o.components()) {
    const Component* c = cp.get();
    int order = 0;
    bool draws = false;
    if (auto* sr = dynamic_cast<const SpriteRenderer*>(c)) {
      draws = c->enabled() && sr->draws();
      order = sr->sortingOrder;
    } else if (auto* tl = dynamic_cast<const TextLabel*>(c)) {
      draws = c->enabled() && !tl->text.empty();
      order = tl->sortingOrder;
    }
    if (draws) {
      Key k = KeyFor(o, order, index);
      if (!found || Before(top, k)) top = k;
      found = true;
    }
    ++index;
  }
  return found;
}

bool TopOfTree(const SceneObject& o, Key& top) {
  if (!o.activeSelf() || o.isDestroyed()) return false;
  bool found = TopOfObject(o, top);
  Key k;
  for (auto& ch : o.children())
    if (TopOfTree(*ch, k) && (!found || Before(top, k))) {
      top = k;
      found = true;
    }
  return found;
}

Key Shown(const Collider2D& c) {
  Key k;
  const SceneObject* o = c.gameObject();
  if (!o) return k;
  if (TopOfTree(*o, k)) return k;
  for (const SceneObject* p = o->parent(); p; p = p->parent())
    if (TopOfObject(*p, k)) return k;
  return KeyFor(*o, 0, -1);
}

}  // namespace

bool DrawnInFront(const Collider2D& a, const Collider2D& b) {
  if (&a == &b) return false;
  return Before(Shown(b), Shown(a));
}

void PickByDrawOrder(PhysicsWorld& world) { world.SetDrawOrder(DrawnInFront); }

}  // namespace engine
