// Queries: point, circle and ray queries over the tree, seeing colliders where the
// last sync placed them (the first query of a frame syncs every collider). Ties are
// ordered drawn-on-top first, then by creation order.

#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"

namespace engine {

namespace {

// Keeps the ray's end point finite when the caller passes an infinite distance; infinity times a
// zero direction component would give NaN.
constexpr float kMaxReach = 100000.0f;

}  // namespace

// The slot's shapes are stored in world coordinates, so the pieces are tested with the identity
// transform. A point exactly on a circle's rim counts as inside, and one containing piece is
// enough for an outline.
bool PhysicsWorld::Impl::TestPoint(const Slot& s, b2Vec2 p) const {
  if (s.circle) return b2DistanceSquared(p, s.circleShape.m_p) <= s.circleShape.m_radius * s.circleShape.m_radius;
  for (const b2PolygonShape& poly : s.polys)
    if (poly.TestPoint(kIdentity, p)) return true;
  return false;
}

// How far `p` is from the shape: 0 inside it.
float PhysicsWorld::Impl::DistanceTo(const Slot& s, b2Vec2 p) const {
  if (s.circle) return std::max(0.0f, b2Distance(p, s.circleShape.m_p) - s.circleShape.m_radius);
  // A slot without pieces stays at infinity, so no finite radius reaches it.
  float best = std::numeric_limits<float>::infinity();
  for (const b2PolygonShape& poly : s.polys) {
    if (poly.TestPoint(kIdentity, p)) return 0;
    b2DistanceInput in;
    in.proxyA.Set(&p, 1, 0.0f);
    in.proxyB.Set(&poly, 0);
    in.transformA = kIdentity;
    in.transformB = kIdentity;
    // Measures to the bare edges of the piece, leaving out the thin skin Box2D gives polygons.
    in.useRadii = false;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess; a zero count makes it start afresh for each
    // piece.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    best = std::min(best, out.distance);
  }
  return best;
}

bool PhysicsWorld::Impl::Selectable(const Slot& s, int layerMask, bool hitTriggers) const {
  if (!s.collider || !s.participates) return false;
  if (s.trigger && !hitTriggers) return false;
  const SceneObject* o = s.collider->gameObject();
  return o && LayerInMask(o->layer, layerMask);
}

struct PhysicsWorld::Impl::PointQuery {
  const Impl* impl;
  b2Vec2 point;
  int mask;
  bool hitTriggers;
  std::vector<uint32_t>* out;
  bool QueryCallback(int32_t proxy) {
    // The tree's user data is a slot index stored in a pointer's bits, not an address to follow.
    auto idx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxy)));
    const Slot& s = impl->slots[idx];
    // The tree only matches boxes, which are larger than the shapes, so the exact test decides.
    if (impl->Selectable(s, mask, hitTriggers) && impl->TestPoint(s, point)) out->push_back(idx);
    // Returning true goes on to the next box; false would end the query at the first one.
    return true;
  }
};

struct PhysicsWorld::Impl::RayQuery {
  const Impl* impl;
  b2Vec2 origin, direction;
  float reach;
  int mask;
  bool hitTriggers;
  std::vector<RaycastHit2D>* out;
  float RayCastCallback(const b2RayCastInput& input, int32_t proxy) {
    auto idx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxy)));
    const Slot& s = impl->slots[idx];
    // Handing back the unchanged maxFraction keeps the ray at full length. Returning a hit's
    // fraction would shorten it and lose the colliders behind, and returning 0 would stop the
    // cast.
    if (!impl->Selectable(s, mask, hitTriggers)) return input.maxFraction;
    RaycastHit2D hit;
    hit.collider = s.collider;
    // Box2D's shape casts report no hit for a ray that starts inside, so this case is settled
    // first. The hit lies at the origin, its normal pointing back along the ray.
    if (impl->TestPoint(s, origin)) {
      hit.point = FromB2(origin);
      hit.normal = FromB2(-direction);
      out->push_back(hit);
      return input.maxFraction;
    }
    b2RayCastOutput best;
    best.normal.SetZero();
    // Real hits have fractions from 0 to 1, so 2 stands for "nothing hit yet" and the check after
    // the loop recognises it.
    best.fraction = 2.0f;
    b2RayCastOutput o;
    if (s.circle) {
      if (s.circleShape.RayCast(&o, input, kIdentity, 0) && o.fraction < best.fraction) best = o;
    } else {
      // The nearest entry over all pieces is where the ray enters the whole outline.
      for (const b2PolygonShape& poly : s.polys)
        if (poly.RayCast(&o, input, kIdentity, 0) && o.fraction < best.fraction) best = o;
    }
    if (best.fraction > 1.0f) return input.maxFraction;
    hit.fraction = best.fraction;
    // The direction has length 1, so a fraction of 0.25 with a reach of 20 gives a distance of 5
    // and a point 5 units from the origin.
    hit.distance = best.fraction * reach;
    hit.point = FromB2(origin + (best.fraction * reach) * direction);
    hit.normal = FromB2(best.normal);
    out->push_back(hit);
    return input.maxFraction;
  }
};

// The collider must be registered in this world: its link index is used without a check.
const Key& PhysicsWorld::Impl::KeyOf(const Collider2D& c) const { return slots[c.link_.index].key; }

// Drawn-on-top first when a draw order is set, then creation order.
bool PhysicsWorld::Impl::Before(const Collider2D& x, const Collider2D& y) const {
  // The draw order is asked both ways round because a single false may also mean a tie. Ties fall
  // through to the keys, whose serials differ for every registration, so sorting gives one
  // definite order.
  if (drawOrder) {
    if (drawOrder(x, y)) return true;
    if (drawOrder(y, x)) return false;
  }
  return KeyOf(x) < KeyOf(y);
}

int PhysicsWorld::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, int layerMask) {
  out.clear();
  Impl& w = *impl_;
  if (!Finite(point.x) || !Finite(point.y)) {
    Log::Warning("physics point query at a point that is not a finite number; nothing found");
    return 0;
  }
  // The sync has to come before the tree is searched, as it may move boxes and shapes.
  w.SyncForQuery();
  w.queryScratch.clear();
  Impl::PointQuery q{&w, ToB2(point), layerMask, queriesHitTriggers, &w.queryScratch};
  b2AABB box;
  box.lowerBound = box.upperBound = ToB2(point);
  w.tree.Query(&q, box);
  for (uint32_t idx : w.queryScratch) out.push_back(w.slots[idx].collider);
  std::sort(out.begin(), out.end(), [&w](Collider2D* x, Collider2D* y) { return w.Before(*x, *y); });
  return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& out, int layerMask) {
  out.clear();
  Impl& w = *impl_;
  if (!Finite(center.x) || !Finite(center.y) || !Finite(radius)) {
    Log::Warning("physics circle query with a value that is not a finite number; nothing found");
    return 0;
  }
  // A negative radius acts as 0, which leaves only the colliders that contain or touch the centre.
  radius = std::max(radius, 0.0f);
  w.SyncForQuery();
  w.queryScratch.clear();
  struct BoxQuery {
    const Impl* impl;
    int mask;
    bool hitTriggers;
    std::vector<uint32_t>* out;
    bool QueryCallback(int32_t proxy) {
      auto idx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxy)));
      if (impl->Selectable(impl->slots[idx], mask, hitTriggers)) out->push_back(idx);
      return true;
    }
  } q{&w, layerMask, queriesHitTriggers, &w.queryScratch};
  b2Vec2 c = ToB2(center);
  b2AABB box;
  // The square around the circle gathers candidates and DistanceTo then drops those in its
  // corners: with radius 1, a shape whose nearest point is at (0.9, 0.9) from the centre is about
  // 1.27 away.
  box.lowerBound = c - b2Vec2(radius, radius);
  box.upperBound = c + b2Vec2(radius, radius);
  w.tree.Query(&q, box);
  std::vector<std::pair<float, Collider2D*>> near;
  for (uint32_t idx : w.queryScratch) {
    float d = w.DistanceTo(w.slots[idx], c);
    if (d <= radius) near.emplace_back(d, w.slots[idx].collider);
  }
  std::sort(near.begin(), near.end(), [&w](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    return w.Before(*x.second, *y.second);
  });
  for (const auto& n : near) out.push_back(n.second);
  return static_cast<int>(out.size());
}

Collider2D* PhysicsWorld::OverlapPoint(Vector2 point, int layerMask) {
  OverlapPointAll(point, impl_->colliderScratch, layerMask);
  return impl_->colliderScratch.empty() ? nullptr : impl_->colliderScratch.front();
}

int PhysicsWorld::RaycastAll(Vector2 origin, Vector2 direction, float distance, std::vector<RaycastHit2D>& out,
                             int layerMask) {
  out.clear();
  Impl& w = *impl_;
  // Only NaN is refused for the distance; infinity is a valid request and is capped below.
  if (!Finite(origin.x) || !Finite(origin.y) || !Finite(direction.x) || !Finite(direction.y) || std::isnan(distance)) {
    Log::Warning("physics ray query with a value that is not a finite number; nothing found");
    return 0;
  }
  if (distance < 0) {
    Log::Warning("physics ray query with a negative reach (", distance, "); taken as a point query");
    distance = 0;
  }
  float length = direction.Magnitude();
  float reach = std::min(distance, kMaxReach);
  // A direction this short cannot be normalised reliably, and a ray without reach is just a point.
  // These hits carry only the collider and the origin; their other fields keep their defaults.
  if (!(length > 1e-12f) || !(reach > 0)) {
    OverlapPointAll(origin, w.colliderScratch, layerMask);
    for (Collider2D* c : w.colliderScratch) {
      RaycastHit2D hit;
      hit.collider = c;
      hit.point = origin;
      out.push_back(hit);
    }
    return static_cast<int>(out.size());
  }
  w.SyncForQuery();
  // Normalising makes the distance count in world units: direction (0, 5) with distance 10 ends 10
  // units away, not 50.
  b2Vec2 d = ToB2(direction / length);
  b2RayCastInput input;
  input.p1 = ToB2(origin);
  input.p2 = input.p1 + reach * d;
  input.maxFraction = 1.0f;
  Impl::RayQuery q{&w, input.p1, d, reach, layerMask, queriesHitTriggers, &out};
  w.tree.RayCast(&q, input);
  // The tree reports boxes in its own order, so nearest-first has to be made here.
  std::sort(out.begin(), out.end(), [&w](const RaycastHit2D& x, const RaycastHit2D& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return w.Before(*x.collider, *y.collider);
  });
  return static_cast<int>(out.size());
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  RaycastAll(origin, direction, distance, impl_->hitScratch, layerMask);
  return impl_->hitScratch.empty() ? RaycastHit2D{} : impl_->hitScratch.front();
}

// An empty function brings back plain creation order, since Before checks for one.
void PhysicsWorld::SetDrawOrder(DrawOrder inFront) { impl_->drawOrder = std::move(inFront); }

}  // namespace engine
