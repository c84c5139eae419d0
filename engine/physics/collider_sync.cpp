// Collider sync: each collider brought up to date with its object, before a step and
// before the first query of a frame. A collider is placed again only when its object's
// transform version moved and the plane part of its world matrix changed. The world
// observes its colliders' objects: while no field it reads (shape, trigger, `simulated`:
// physics_field.h) was assigned and no body came, went or changed kind, only the
// colliders of objects marked since the last sync are looked at; otherwise every one,
// and one whose reads all match is passed over. Any change that decides pairing
// marks the slot moved (its pairs are judged again) and, for a new place, moves its
// proxy in the tree (requery: look for new partners). Each placing adds to the slot's
// travel how far the farthest point of its shape went; what travel cannot follow (a new
// outline, a mirror flip, a lost shape, a change of pairing) moves its epoch instead,
// and a made, moved or dropped fattened box its boxMoves.

#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/polygon_collider2d.h"

namespace engine {

bool PhysicsWorld::Impl::UnderChangedBody(const Slot& s) const {
  for (const SceneObject* o : bodyObjects)
    if (s.object && s.object->IsChildOf(o)) return true;
  return false;
}

void PhysicsWorld::Impl::Warn(Slot& s, const std::string& what) {
  if (s.warned) return;
  s.warned = true;
  SceneObject* o = s.collider->gameObject();
  Log::Warning(s.collider->TypeName(), " on ", o ? o->Path() : std::string("nothing"), ": ", what,
               "; it takes no part in physics until that changes");
}

// Reads the collider's description; rebuilds the local pieces when it changed.
bool PhysicsWorld::Impl::ReadDescription(Slot& s) {
  // Once read, the slot's kind is its collider's class: the fields are compared where
  // they are, without the virtual call and the description built through memory (most
  // of a resting step's sync).
  if (s.described) {
    const Collider2D& c = *s.collider;
    const Vector2 offset = c.offset;
    if (offset.x == s.offset.x && offset.y == s.offset.y) {
      switch (s.kind) {
        case ColliderShape2D::Kind::Box: {
          const Vector2 size = static_cast<const BoxCollider2D&>(c).size;
          if (size.x == s.size.x && size.y == s.size.y) return false;
          break;
        }
        case ColliderShape2D::Kind::Circle:
          if (static_cast<const CircleCollider2D&>(c).radius == s.radius) return false;
          break;
        case ColliderShape2D::Kind::Polygon: break;  // the full comparison below
      }
    }
  }
  ColliderShape2D d = s.collider->shape();
  bool same = s.described && d.kind == s.kind && d.offset.x == s.offset.x && d.offset.y == s.offset.y;
  if (same) {
    switch (d.kind) {
      case ColliderShape2D::Kind::Box: same = d.size.x == s.size.x && d.size.y == s.size.y; break;
      case ColliderShape2D::Kind::Circle: same = d.radius == s.radius; break;
      case ColliderShape2D::Kind::Polygon:
        same = d.points && d.points->size() == s.points.size() &&
               std::equal(s.points.begin(), s.points.end(), d.points->begin(),
                          [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; });
        break;
    }
  }
  if (same) return false;

  s.described = true;
  s.kind = d.kind;
  s.offset = d.offset;
  s.size = d.size;
  s.radius = d.radius;
  s.local.clear();
  s.warned = false;
  switch (d.kind) {
    case ColliderShape2D::Kind::Box: {
      float hx = std::fabs(d.size.x) * 0.5f, hy = std::fabs(d.size.y) * 0.5f;
      ConvexPiece p;
      p.n = 4;
      p.v[0] = d.offset + Vector2{-hx, -hy};
      p.v[1] = d.offset + Vector2{hx, -hy};
      p.v[2] = d.offset + Vector2{hx, hy};
      p.v[3] = d.offset + Vector2{-hx, hy};
      s.local.push_back(p);
      if (!Finite(d.size.x) || !Finite(d.size.y) || !Finite(d.offset.x) || !Finite(d.offset.y))
        Warn(s, "its size or offset is not a finite number");
      break;
    }
    case ColliderShape2D::Kind::Circle:
      if (!Finite(d.radius) || d.radius < 0 || !Finite(d.offset.x) || !Finite(d.offset.y))
        Warn(s, "its radius or offset is not a finite, positive number");
      break;
    case ColliderShape2D::Kind::Polygon: {
      static const std::vector<Vector2> kNone;
      const std::vector<Vector2>& pts = d.points ? *d.points : kNone;
      s.points.assign(pts.begin(), pts.end());
      std::string problem;
      OutlineStatus st = physics_detail::SplitOutline(pts, d.offset, s.local, problem);
      if (st == OutlineStatus::Repaired) {
        SceneObject* o = s.collider->gameObject();
        Log::Warning("PolygonCollider2D on ", o ? o->Path() : std::string("nothing"), ": ", problem);
      } else if (st == OutlineStatus::Unusable) {
        Warn(s, "its outline is unusable (" + problem + ")");
      }
      break;
    }
  }
  s.extent = 0;
  for (const ConvexPiece& p : s.local)
    for (int i = 0; i < p.n; ++i) s.extent = std::max({s.extent, std::fabs(p.v[i].x), std::fabs(p.v[i].y)});
  return true;
}

// Reads the object's world placement when its transform version moved. `structure`:
// the object or something above it changed parent since, so the attached body may
// have changed too. True when the plane part of the world matrix changed.
bool PhysicsWorld::Impl::ReadPlacement(Slot& s, const SceneObject* obj, bool& structure) {
  structure = false;
  if (s.placed && s.object == obj && s.version == obj->transformVersion()) return false;
  Matrix4x4 m = obj->localToWorldMatrix();
  s.version = obj->transformVersion();
  if (s.object != obj || s.hierarchySeen != SceneObject::hierarchyChanges()) structure = true;
  s.hierarchySeen = SceneObject::hierarchyChanges();
  s.object = obj;
  static constexpr int kPlane[] = {0, 1, 4, 5, 12, 13};
  bool same = s.placed;
  for (int i : kPlane) same = same && std::bit_cast<uint32_t>(m.m[i]) == std::bit_cast<uint32_t>(s.world.m[i]);
  s.placed = true;
  s.world = m;
  return !same;
}

void PhysicsWorld::Impl::Place(Slot& s, const Matrix4x4& m) {
  const double went = PlaceShape(s, m);
  if (s.shapeValid && went >= 0) {
    s.travel += went;
  } else {
    ++s.epoch;
  }
}

// The squared distance between two placings of a point, from the floats as they were
// stored (their difference is exact in double).
static double SquaredDistance(b2Vec2 from, b2Vec2 to) {
  const double dx = static_cast<double>(to.x) - from.x, dy = static_cast<double>(to.y) - from.y;
  return dx * dx + dy * dy;
}

double PhysicsWorld::Impl::PlaceShape(Slot& s, const Matrix4x4& m) {
  const float a = m.m[0], b = m.m[1], c = m.m[4], d = m.m[5], tx = m.m[12], ty = m.m[13];
  // The points are followed only from a shape of the same form and corner order.
  const bool had = s.shapeValid;
  s.shapeValid = false;
  if (!Finite(a) || !Finite(b) || !Finite(c) || !Finite(d) || !Finite(tx) || !Finite(ty)) {
    Warn(s, "its object's transform is not a finite number");
    return -1;
  }
  auto apply = [&](Vector2 v) { return b2Vec2(a * v.x + c * v.y + tx, b * v.x + d * v.y + ty); };
  if (s.kind == ColliderShape2D::Kind::Circle) {
    const bool follow = had && s.circle;
    s.circle = true;
    float scale = std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
    float r = s.radius * scale;
    if (!(r > 1e-6f) || !Finite(r) || !Finite(s.offset.x) || !Finite(s.offset.y)) return -1;
    const b2Vec2 p = apply(s.offset);
    // A point of the circle moves at most as far as the centre plus the radius's change.
    const double went = follow ? std::sqrt(SquaredDistance(s.circleShape.m_p, p)) +
                                     std::fabs(static_cast<double>(r) - s.circleShape.m_radius)
                               : -1;
    s.circleShape.m_p = p;
    s.circleShape.m_radius = r;
    s.aabb.lowerBound = s.circleShape.m_p - b2Vec2(r, r);
    s.aabb.upperBound = s.circleShape.m_p + b2Vec2(r, r);
    s.shapeValid = true;
    return went;
  }
  const bool wasCircle = s.circle;
  s.circle = false;
  float det = a * d - b * c;
  if (s.local.empty() || !(std::fabs(det) > 1e-12f)) return -1;  // no outline, or scaled to nothing
  bool mirrored = det < 0;
  const bool follow = had && !wasCircle && mirrored == s.mirrored && s.polys.size() == s.local.size();
  s.mirrored = mirrored;
  if (s.polys.size() != s.local.size()) s.polys.resize(s.local.size());
  b2Vec2 lo(b2_maxFloat, b2_maxFloat), hi(-b2_maxFloat, -b2_maxFloat);
  double farthest = 0;  // squared
  bool lost = !follow;
  for (size_t k = 0; k < s.local.size(); ++k) {
    const ConvexPiece& piece = s.local[k];
    b2PolygonShape& poly = s.polys[k];
    int n = piece.n;
    b2Vec2 centroid(0, 0);
    lost = lost || poly.m_count != n;
    for (int i = 0; i < n; ++i) {
      b2Vec2 w = apply(piece.v[mirrored ? n - 1 - i : i]);
      if (!lost) farthest = std::max(farthest, SquaredDistance(poly.m_vertices[i], w));
      poly.m_vertices[i] = w;
      centroid += w;
      lo = b2Min(lo, w);
      hi = b2Max(hi, w);
    }
    for (int i = 0; i < n; ++i) {
      b2Vec2 e = poly.m_vertices[(i + 1) % n] - poly.m_vertices[i];
      float len = e.Length();
      if (!(len > 1e-7f) || !Finite(len)) return -1;  // shrunk to a sliver
      poly.m_normals[i] = b2Vec2(e.y / len, -e.x / len);
    }
    poly.m_count = n;
    poly.m_centroid = (1.0f / static_cast<float>(n)) * centroid;
    poly.m_radius = 0;  // exact outlines: a touch is a touch, no skin
  }
  s.aabb.lowerBound = lo;
  s.aabb.upperBound = hi;
  s.shapeValid = true;
  const Affine2 placing = Affine2::Of(m);
  s.inverse = placing.Inverse().Array();
  // Each corner is a float sum of three rounded terms.
  s.rounding = 4 * static_cast<double>(FLT_EPSILON) *
               (placing.Norm() * s.extent + std::fabs(placing.tx) + std::fabs(placing.ty));
  return lost ? -1 : std::sqrt(farthest);
}

// The tree's own first look in MoveProxy, asked here to spare the call while a resting
// shape sways inside its box: the box still holds the shape and has not grown too big
// for where it heads. Where the two looks could ever differ, the tree keeps a box that
// holds the shape, so no pair is lost.
static bool FatBoxHolds(const b2AABB& fat, const b2AABB& aabb, b2Vec2 displacement) {
  if (!fat.Contains(aabb)) return false;
  const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
  b2AABB wanted{aabb.lowerBound - r, aabb.upperBound + r};
  const b2Vec2 d = b2_aabbMultiplier * displacement;
  (d.x < 0 ? wanted.lowerBound.x : wanted.upperBound.x) += d.x;
  (d.y < 0 ? wanted.lowerBound.y : wanted.upperBound.y) += d.y;
  const b2AABB huge{wanted.lowerBound - 4.0f * r, wanted.upperBound + 4.0f * r};
  return huge.Contains(fat);
}

// Brings one collider up to date with its object, body and flags.
void PhysicsWorld::Impl::Sync(uint32_t idx, bool rebindBodies) {
  Slot& s = slots[idx];
  Collider2D& c = *s.collider;
  const SceneObject* obj = c.gameObject();
  bool descChanged = ReadDescription(s);
  if (descChanged) ++s.epoch;  // other corners: no distance relates them to the old ones
  bool structure = false;
  bool chainChanged = ReadPlacement(s, obj, structure);
  b2Vec2 oldCenter = s.aabb.GetCenter();
  if (descChanged || chainChanged) Place(s, s.world);
  bool shapeChanged = descChanged || chainChanged;

  bool newBody = false;
  if (rebindBodies || structure || !s.bodyResolved || (!bodyObjects.empty() && UnderChangedBody(s))) {
    Rigidbody2D* body = c.attachedRigidbody();
    newBody = body != s.body || !s.bodyResolved;
    s.body = body;
    s.bodyResolved = true;
  }
  BodyKind kind = KindOf(s.body);
  bool simulated = !s.body || (s.body->enabled() && s.body->simulated);
  bool participates = s.shapeValid && simulated;
  bool trigger = c.isTrigger;
  // Whatever decides pairing changed: look for partners again, judge old contacts anew.
  if (newBody || kind != s.bodyKind || trigger != s.trigger || participates != s.participates) {
    s.bodyKind = kind;
    s.trigger = trigger;
    s.participates = participates;
    ++s.epoch;
    SetMoved(s);
    Requery(s);
  }
  if (shapeChanged) SetMoved(s);

  if (participates) {
    if (s.proxy == b2_nullNode) {
      s.proxy = tree.CreateProxy(s.aabb, reinterpret_cast<void*>(static_cast<uintptr_t>(idx)));
      ++s.boxMoves;
      Requery(s);
    } else if (shapeChanged && !FatBoxHolds(tree.GetFatAABB(s.proxy), s.aabb, s.aabb.GetCenter() - oldCenter)) {
      // The tree moves a proxy only when it leaves its fattened box.
      if (tree.MoveProxy(s.proxy, s.aabb, s.aabb.GetCenter() - oldCenter)) {
        ++s.boxMoves;
        Requery(s);
      }
    }
  } else if (s.proxy != b2_nullNode) {
    tree.DestroyProxy(s.proxy);
    s.proxy = b2_nullNode;
    ++s.boxMoves;
  }
}

bool PhysicsWorld::Impl::Unchanged(const Slot& s) const {
  if (!s.described || !s.placed || !s.bodyResolved || s.object->transformVersion() != s.version) return false;
  const Collider2D& c = *s.collider;
  const Vector2 offset = c.offset;
  if (c.isTrigger != s.trigger || offset.x != s.offset.x || offset.y != s.offset.y) return false;
  switch (s.kind) {
    case ColliderShape2D::Kind::Box: {
      const Vector2 size = static_cast<const BoxCollider2D&>(c).size;
      if (size.x != s.size.x || size.y != s.size.y) return false;
      break;
    }
    case ColliderShape2D::Kind::Circle:
      if (static_cast<const CircleCollider2D&>(c).radius != s.radius) return false;
      break;
    case ColliderShape2D::Kind::Polygon: {
      const std::vector<Vector2>& pts = static_cast<const PolygonCollider2D&>(c).points.get();
      if (pts.size() != s.points.size() ||
          !std::equal(pts.begin(), pts.end(), s.points.begin(), [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }))
        return false;
      break;
    }
  }
  const bool simulated = !s.body || (s.body->enabled() && s.body->simulated);
  return KindOf(s.body) == s.bodyKind && (s.shapeValid && simulated) == s.participates;
}

void PhysicsWorld::Impl::SyncAll() {
  bool rebind = bodiesChanged;
  joined.clear();
  // With no body come or gone, a collider whose reads all match needs no sync; and with
  // no field assigned either, only a collider whose object was marked can differ.
  const bool quick = !rebind && bodyObjects.empty();
  if (quick && !markedOverflow && !sharedObservers && fieldsSeen == PhysicsFieldChanges::changes) {
    for (const SceneObject* o : marked) {
      auto it = objectSlots.find(o);  // gone objects are no longer listed
      if (it == objectSlots.end()) continue;
      for (uint32_t i : it->second)
        if (!Unchanged(slots[i])) Sync(i, false);
    }
  } else {
    for (uint32_t i = 0; i < slots.size(); ++i)
      if (slots[i].collider && !(quick && Unchanged(slots[i]))) Sync(i, rebind);
    fieldsSeen = PhysicsFieldChanges::changes;
  }
  marked.clear();
  markedOverflow = false;
  bodiesChanged = false;
  bodyObjects.clear();
}

void PhysicsWorld::Impl::Observe(uint32_t idx) {
  SceneObject* o = slots[idx].collider->gameObject();
  objectSlots[o].push_back(idx);
  if (!o->transformObserver()) {
    o->SetTransformObserver(this);
  } else if (o->transformObserver() != this) {
    sharedObservers = true;
  }
}

void PhysicsWorld::Impl::Unobserve(uint32_t idx) {
  SceneObject* o = slots[idx].collider->gameObject();
  auto it = objectSlots.find(o);
  if (it == objectSlots.end()) return;
  std::erase(it->second, idx);
  if (!it->second.empty()) return;
  objectSlots.erase(it);
  if (o->transformObserver() == this) o->SetTransformObserver(nullptr);
}

// Before a query: every collider where its object is, once per frame that asked for it,
// else only those switched on since the last step.
void PhysicsWorld::Impl::SyncForQuery() {
  if (syncBeforeQuery && !stepping) {
    syncBeforeQuery = false;
    SyncAll();
    return;
  }
  SyncJoined();
}

void PhysicsWorld::Impl::SyncJoined() {
  if (joined.empty()) return;
  for (auto [idx, gen] : joined)
    if (Alive(idx, gen)) Sync(idx, bodiesChanged);
  joined.clear();
}

}  // namespace engine
