#include "engine/physics/physics_world.h"

#include <array>
#include <bit>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/convex_pieces.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

using physics_detail::ConvexPiece;
using physics_detail::OutlineStatus;

namespace {

PhysicsWorld* gCurrent = nullptr;

constexpr float kMaxReach = 100000.0f;
// Below this closing speed nothing bounces, so a bouncy body can come to rest.
constexpr float kBounceThreshold = 1.0f;
// Two dynamic bodies take away this part of their overlap per step: gentle, no popping.
constexpr float kDynamicSeparation = 0.5f;

const b2Transform kIdentity = [] {
  b2Transform t;
  t.SetIdentity();
  return t;
}();

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
bool Finite(float v) { return std::isfinite(v); }


enum class BodyKind : uint8_t { None, Dynamic, Kinematic, Static };

BodyKind KindOf(const Rigidbody2D* b) {
  if (!b) return BodyKind::None;
  switch (b->bodyType()) {
    case RigidbodyType2D::Dynamic: return BodyKind::Dynamic;
    case RigidbodyType2D::Kinematic: return BodyKind::Kinematic;
    case RigidbodyType2D::Static: return BodyKind::Static;
  }
  return BodyKind::Static;
}

// The order contacts are reported in: creation order, then the order colliders joined.
struct Key {
  uint64_t order = 0;
  uint64_t serial = 0;
  friend bool operator<(const Key& a, const Key& b) {
    return a.order != b.order ? a.order < b.order : a.serial < b.serial;
  }
  friend bool operator==(const Key& a, const Key& b) { return a.order == b.order && a.serial == b.serial; }
};

struct Slot {
  Collider2D* collider = nullptr;  // null: free
  std::weak_ptr<const void> life;
  uint32_t gen = 0;  // bumped when the slot is freed, so stale references fail
  Key key;
  int32_t proxy = b2_nullNode;

  // The shape description as last read.
  bool described = false;
  ColliderShape2D::Kind kind = ColliderShape2D::Kind::Box;
  Vector2 offset, size;
  float radius = 0;
  std::vector<Vector2> points;
  std::vector<ConvexPiece> local;  // box and polygon pieces, offset applied

  // The object's placement as last read: its transform version, the re-parenting count
  // then, and the plane part of its world matrix (equal bits need no new shape).
  const SceneObject* object = nullptr;
  uint32_t version = 0;
  uint64_t hierarchySeen = 0;
  bool placed = false;
  Matrix4x4 world;

  // The world shape as the last sync placed it.
  bool circle = false;
  b2CircleShape circleShape;
  std::vector<b2PolygonShape> polys;
  b2AABB aabb{};
  bool shapeValid = false;

  // What decides pairing, refreshed at each sync.
  Rigidbody2D* body = nullptr;
  bool bodyResolved = false;
  BodyKind bodyKind = BodyKind::None;
  bool trigger = false;
  bool participates = false;

  bool moved = false;    // the shape or pairing changed since the last contact update
  bool requery = false;  // look for new pairs in the tree
  bool warned = false;   // one log line per problem, not one per step
};

struct Contact {
  Key ka, kb;     // ka < kb
  uint32_t a, b;  // slots of ka and kb
  bool touching = false;
  bool trigger = false;  // the kind it was last step
  bool fresh = true;
  uint8_t told = 0;  // which sides heard the trigger begin: 1 = a, 2 = b
};

enum class EventKind : uint8_t { Enter, Stay, Exit, Collision };

struct Event {
  EventKind kind;
  uint8_t told;  // Exit: the sides that heard the begin
  uint32_t a, genA, b, genB;
  uint32_t contact;    // Enter, Stay: its place in the contact list when the step ended
  uint32_t collision;  // Collision: index into the step's collision records
};

struct CollisionRecord {
  uint32_t a, b;
  Vector2 normal;  // from a towards b
  int count = 0;
  Vector2 points[2];
  float separations[2];
  Vector2 relativeVelocity;  // b's body velocity minus a's
  Rigidbody2D* bodyA;
  Rigidbody2D* bodyB;
};

struct PairCandidate {
  Key ka, kb;
  uint32_t a, b;
};

// An ended trigger contact told outside the step (switch-off, scene unload).
struct PendingExit {
  uint32_t partner, partnerGen;
  bool departingIsA;
  uint8_t told;
};

}  // namespace

struct PhysicsWorld::Impl {
  // Bit b of solidMask[a]: solid colliders of layers a and b collide.
  std::array<uint32_t, 32> solidMask = [] {
    std::array<uint32_t, 32> m{};
    m.fill(0xFFFFFFFFu);
    return m;
  }();
  bool SolidLayersMeet(const Slot& a, const Slot& b) const {
    int la = a.collider && a.collider->gameObject() ? a.collider->gameObject()->layer : 0;
    int lb = b.collider && b.collider->gameObject() ? b.collider->gameObject()->layer : 0;
    if (la < 0 || la > 31 || lb < 0 || lb > 31) return true;
    return (solidMask[static_cast<size_t>(la)] >> lb) & 1u;
  }
  b2DynamicTree tree;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Contact> contacts;  // sorted by (ka, kb)
  std::vector<Contact> mergeScratch;
  std::vector<Contact> newContacts;
  std::vector<PairCandidate> pairs;
  std::vector<uint32_t> moveBuffer;
  std::vector<Event> events;
  std::vector<CollisionRecord> collisions;
  std::vector<uint32_t> queryScratch;
  std::vector<RaycastHit2D> hitScratch;
  std::vector<Collider2D*> colliderScratch;
  // Colliders switched on since the last sync: code often sets a collider's fields
  // right after adding it, so queries read those again before they look.
  std::vector<std::pair<uint32_t, uint32_t>> joined;  // slot, gen
  DrawOrder drawOrder;
  uint64_t nextSerial = 1;
  bool stepping = false;
  bool syncBeforeQuery = false;  // set each frame; the first query takes every moved object
  uint64_t contactsVersion = 0;  // bumped whenever contacts leave the list mid-dispatch
  // Slots marked moved since the last contact update; with none, and the list as that
  // update left it, a step only tells the stays of the touching triggers listed here.
  uint32_t movedSlots = 0;
  bool staysValid = false;
  std::vector<uint32_t> touchingTriggers;
  void SetMoved(Slot& s) {
    if (!s.moved) ++movedSlots;
    s.moved = true;
  }
  // Objects whose body came or went: colliders at or below them look for their body
  // again. Past a handful, every collider does.
  std::vector<const SceneObject*> bodyObjects;
  bool bodiesChanged = true;
  static constexpr size_t kMaxBodyObjects = 16;

  void NoteBody(const Rigidbody2D& b) {
    if (bodiesChanged) return;
    if (!b.gameObject() || bodyObjects.size() >= kMaxBodyObjects) {
      bodiesChanged = true;
      bodyObjects.clear();
      return;
    }
    bodyObjects.push_back(b.gameObject());
  }
  bool UnderChangedBody(const Slot& s) const {
    for (const SceneObject* o : bodyObjects)
      if (s.object && s.object->IsChildOf(o)) return true;
    return false;
  }

  // ---------- slots ----------

  bool Alive(uint32_t s, uint32_t gen) const {
    return s < slots.size() && slots[s].gen == gen && slots[s].collider && !slots[s].life.expired();
  }

  static bool ShouldPair(const Slot& A, const Slot& B) {
    if (!A.participates || !B.participates) return false;
    if (A.body && A.body == B.body) return false;
    if (!A.body && !B.body) return false;
    if (A.trigger || B.trigger) return true;
    return A.bodyKind == BodyKind::Dynamic || B.bodyKind == BodyKind::Dynamic;
  }

  void Warn(Slot& s, const std::string& what) {
    if (s.warned) return;
    s.warned = true;
    SceneObject* o = s.collider->gameObject();
    Log::Warning(s.collider->TypeName(), " on ", o ? o->Path() : std::string("nothing"), ": ", what,
                 "; it takes no part in physics until that changes");
  }

  // Reads the collider's description; rebuilds the local pieces when it changed.
  bool ReadDescription(Slot& s) {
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
    return true;
  }

  // Reads the object's world placement when its transform version moved. `structure`:
  // the object or something above it changed parent since, so the attached body may
  // have changed too. True when the plane part of the world matrix changed.
  static bool ReadPlacement(Slot& s, const SceneObject* obj, bool& structure) {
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

  // Places the local shape with the object's world matrix (its plane part).
  void Place(Slot& s, const Matrix4x4& m) {
    const float a = m.m[0], b = m.m[1], c = m.m[4], d = m.m[5], tx = m.m[12], ty = m.m[13];
    s.shapeValid = false;
    if (!Finite(a) || !Finite(b) || !Finite(c) || !Finite(d) || !Finite(tx) || !Finite(ty)) {
      Warn(s, "its object's transform is not a finite number");
      return;
    }
    auto apply = [&](Vector2 v) { return b2Vec2(a * v.x + c * v.y + tx, b * v.x + d * v.y + ty); };
    if (s.kind == ColliderShape2D::Kind::Circle) {
      s.circle = true;
      float scale = std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
      float r = s.radius * scale;
      if (!(r > 1e-6f) || !Finite(r) || !Finite(s.offset.x) || !Finite(s.offset.y)) return;
      s.circleShape.m_p = apply(s.offset);
      s.circleShape.m_radius = r;
      s.aabb.lowerBound = s.circleShape.m_p - b2Vec2(r, r);
      s.aabb.upperBound = s.circleShape.m_p + b2Vec2(r, r);
      s.shapeValid = true;
      return;
    }
    s.circle = false;
    float det = a * d - b * c;
    if (s.local.empty() || !(std::fabs(det) > 1e-12f)) return;  // no outline, or scaled to nothing
    bool mirrored = det < 0;
    if (s.polys.size() != s.local.size()) s.polys.resize(s.local.size());
    b2Vec2 lo(b2_maxFloat, b2_maxFloat), hi(-b2_maxFloat, -b2_maxFloat);
    for (size_t k = 0; k < s.local.size(); ++k) {
      const ConvexPiece& piece = s.local[k];
      b2PolygonShape& poly = s.polys[k];
      int n = piece.n;
      b2Vec2 centroid(0, 0);
      for (int i = 0; i < n; ++i) {
        b2Vec2 w = apply(piece.v[mirrored ? n - 1 - i : i]);
        poly.m_vertices[i] = w;
        centroid += w;
        lo = b2Min(lo, w);
        hi = b2Max(hi, w);
      }
      for (int i = 0; i < n; ++i) {
        b2Vec2 e = poly.m_vertices[(i + 1) % n] - poly.m_vertices[i];
        float len = e.Length();
        if (!(len > 1e-7f) || !Finite(len)) return;  // shrunk to a sliver
        poly.m_normals[i] = b2Vec2(e.y / len, -e.x / len);
      }
      poly.m_count = n;
      poly.m_centroid = (1.0f / static_cast<float>(n)) * centroid;
      poly.m_radius = 0;  // exact outlines: a touch is a touch, no skin
    }
    s.aabb.lowerBound = lo;
    s.aabb.upperBound = hi;
    s.shapeValid = true;
  }

  // Brings one collider up to date with its object, body and flags.
  void Sync(uint32_t idx, bool rebindBodies) {
    Slot& s = slots[idx];
    Collider2D& c = *s.collider;
    const SceneObject* obj = c.gameObject();
    bool descChanged = ReadDescription(s);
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
      SetMoved(s);
      s.requery = true;
    }
    if (shapeChanged) SetMoved(s);

    if (participates) {
      if (s.proxy == b2_nullNode) {
        s.proxy = tree.CreateProxy(s.aabb, reinterpret_cast<void*>(static_cast<uintptr_t>(idx)));
        s.requery = true;
      } else if (shapeChanged) {
        // The tree moves a proxy only when it leaves its fattened box.
        if (tree.MoveProxy(s.proxy, s.aabb, s.aabb.GetCenter() - oldCenter)) s.requery = true;
      }
    } else if (s.proxy != b2_nullNode) {
      tree.DestroyProxy(s.proxy);
      s.proxy = b2_nullNode;
    }
  }

  void SyncAll() {
    bool rebind = bodiesChanged;
    joined.clear();
    for (uint32_t i = 0; i < slots.size(); ++i)
      if (slots[i].collider) Sync(i, rebind);
    bodiesChanged = false;
    bodyObjects.clear();
  }

  // Before a query: every collider where its object is, once per frame that asked for it,
  // else only those switched on since the last step.
  void SyncForQuery() {
    if (syncBeforeQuery && !stepping) {
      syncBeforeQuery = false;
      SyncAll();
      return;
    }
    SyncJoined();
  }

  void SyncJoined() {
    if (joined.empty()) return;
    for (auto [idx, gen] : joined)
      if (Alive(idx, gen)) Sync(idx, bodiesChanged);
    joined.clear();
  }

  // ---------- bodies ----------

  void Integrate(Vector2 g, float dt) {
    for (Rigidbody2D* b : bodies) {
      b->stepPush_ = {};
      if (!b->enabled() || !b->simulated) continue;
      SceneObject* o = b->gameObject();
      if (b->moveTarget_) {
        Vector3 p = o->position();
        p.x = b->moveTarget_->x, p.y = b->moveTarget_->y;
        o->SetPosition(p);
        b->moveTarget_.reset();
      }
      if (b->bodyType() == RigidbodyType2D::Static) continue;
      if (!Finite(b->gravityScale)) {
        Log::Warning("Rigidbody2D on ", o->Path(), ": gravity scale is not a finite number; taken as 0");
        b->gravityScale = 0;
      }
      if (b->bodyType() == RigidbodyType2D::Dynamic) b->velocity += g * (b->gravityScale * dt);
      if (!Finite(b->velocity.x) || !Finite(b->velocity.y)) {
        Log::Warning("Rigidbody2D on ", o->Path(), ": velocity is not a finite number; stopped");
        b->velocity = {};
      }
      if (b->velocity.x != 0 || b->velocity.y != 0) {
        Vector3 p = o->position();
        p.x += b->velocity.x * dt;
        p.y += b->velocity.y * dt;
        o->SetPosition(p);
      }
      if (!b->freezeRotation && b->angularVelocity != 0 && Finite(b->angularVelocity)) {
        Vector3 e = o->localEulerAngles();
        e.z = Repeat360(e.z + b->angularVelocity * dt);
        o->SetLocalEulerAngles(e);
      }
    }
  }

  // ---------- pairs and contacts ----------

  struct PairQuery {
    Impl* impl;
    uint32_t from;
    bool QueryCallback(int32_t proxy) {
      auto other = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxy)));
      if (other == from) return true;
      const Slot& A = impl->slots[from];
      const Slot& B = impl->slots[other];
      if (!ShouldPair(A, B)) return true;
      if (A.key < B.key) {
        impl->pairs.push_back({A.key, B.key, from, other});
      } else {
        impl->pairs.push_back({B.key, A.key, other, from});
      }
      return true;
    }
  };

  size_t FindContact(const Key& ka, const Key& kb) const {
    auto it = std::lower_bound(contacts.begin(), contacts.end(), std::make_pair(ka, kb),
                               [](const Contact& c, const std::pair<Key, Key>& k) {
                                 return c.ka < k.first || (c.ka == k.first && c.kb < k.second);
                               });
    if (it != contacts.end() && it->ka == ka && it->kb == kb) return static_cast<size_t>(it - contacts.begin());
    return SIZE_MAX;
  }

  void FindNewPairs() {
    moveBuffer.clear();
    for (uint32_t i = 0; i < slots.size(); ++i) {
      Slot& s = slots[i];
      if (s.collider && s.requery && s.proxy != b2_nullNode) moveBuffer.push_back(i);
      s.requery = false;
    }
    if (moveBuffer.empty()) return;
    pairs.clear();
    for (uint32_t i : moveBuffer) {
      PairQuery q{this, i};
      tree.Query(&q, tree.GetFatAABB(slots[i].proxy));
    }
    auto less = [](const PairCandidate& x, const PairCandidate& y) {
      return x.ka < y.ka || (x.ka == y.ka && x.kb < y.kb);
    };
    std::sort(pairs.begin(), pairs.end(), less);
    newContacts.clear();
    for (size_t i = 0; i < pairs.size(); ++i) {
      const PairCandidate& p = pairs[i];
      if (i > 0 && p.ka == pairs[i - 1].ka && p.kb == pairs[i - 1].kb) continue;
      if (FindContact(p.ka, p.kb) != SIZE_MAX) continue;
      Contact c;
      c.ka = p.ka, c.kb = p.kb, c.a = p.a, c.b = p.b;
      newContacts.push_back(c);
    }
    if (newContacts.empty()) return;
    mergeScratch.clear();
    std::merge(contacts.begin(), contacts.end(), newContacts.begin(), newContacts.end(), std::back_inserter(mergeScratch),
               [](const Contact& x, const Contact& y) { return x.ka < y.ka || (x.ka == y.ka && x.kb < y.kb); });
    contacts.swap(mergeScratch);
    staysValid = false;
  }

  bool Overlap(const Slot& A, const Slot& B) const {
    if (A.circle && B.circle) {
      float r = A.circleShape.m_radius + B.circleShape.m_radius;
      return b2DistanceSquared(A.circleShape.m_p, B.circleShape.m_p) <= r * r;
    }
    if (A.circle || B.circle) {
      const Slot& C = A.circle ? A : B;
      const Slot& P = A.circle ? B : A;
      for (const b2PolygonShape& poly : P.polys)
        if (b2TestOverlap(&poly, 0, &C.circleShape, 0, kIdentity, kIdentity)) return true;
      return false;
    }
    for (const b2PolygonShape& pa : A.polys)
      for (const b2PolygonShape& pb : B.polys)
        if (b2TestOverlap(&pa, 0, &pb, 0, kIdentity, kIdentity)) return true;
    return false;
  }

  // The deepest manifold between the two shapes; false when they do not touch.
  bool Collide(const Slot& A, const Slot& B, CollisionRecord& rec) const {
    bool found = false;
    float deepest = b2_maxFloat;
    auto consider = [&](const b2Manifold& m, const b2Shape& sa, const b2Shape& sb, bool flip) {
      if (m.pointCount == 0) return;
      b2WorldManifold wm;
      wm.Initialize(&m, kIdentity, sa.m_radius, kIdentity, sb.m_radius);
      float minSep = b2_maxFloat;
      for (int i = 0; i < m.pointCount; ++i) minSep = std::min(minSep, wm.separations[i]);
      if (minSep >= deepest) return;
      deepest = minSep;
      found = true;
      rec.count = m.pointCount;
      rec.normal = FromB2(flip ? -wm.normal : wm.normal);
      for (int i = 0; i < m.pointCount; ++i) {
        rec.points[i] = FromB2(wm.points[i]);
        rec.separations[i] = wm.separations[i];
      }
    };
    b2Manifold m;
    if (A.circle && B.circle) {
      b2CollideCircles(&m, &A.circleShape, kIdentity, &B.circleShape, kIdentity);
      consider(m, A.circleShape, B.circleShape, false);
    } else if (A.circle) {
      for (const b2PolygonShape& pb : B.polys) {
        b2CollidePolygonAndCircle(&m, &pb, kIdentity, &A.circleShape, kIdentity);
        consider(m, pb, A.circleShape, true);
      }
    } else if (B.circle) {
      for (const b2PolygonShape& pa : A.polys) {
        b2CollidePolygonAndCircle(&m, &pa, kIdentity, &B.circleShape, kIdentity);
        consider(m, pa, B.circleShape, false);
      }
    } else {
      for (const b2PolygonShape& pa : A.polys)
        for (const b2PolygonShape& pb : B.polys) {
          b2CollidePolygons(&m, &pa, kIdentity, &pb, kIdentity);
          consider(m, pa, pb, false);
        }
    }
    return found;
  }

  void UpdateContacts() {
    events.clear();
    collisions.clear();
    size_t w = 0;
    if (movedSlots == 0 && staysValid) {
      // Nothing moved, nothing joined: every pair stays as it was, the touching triggers
      // stay touching.
      for (uint32_t i : touchingTriggers) {
        const Contact& c = contacts[i];
        events.push_back({EventKind::Stay, 0, c.a, slots[c.a].gen, c.b, slots[c.b].gen, i, 0});
      }
      return;
    }
    touchingTriggers.clear();
    for (size_t i = 0; i < contacts.size(); ++i) {
      const Slot& A = slots[contacts[i].a];
      const Slot& B = slots[contacts[i].b];
      if (!contacts[i].fresh && !A.moved && !B.moved) {
        // Nothing that decides this pair changed (a sync marks both sides for any change
        // of shape, place, body or flags): it stays as it was, without a test.
        if (w != i) contacts[w] = contacts[i];
        const Contact& c = contacts[w];
        if (c.touching && c.trigger) {
          events.push_back({EventKind::Stay, 0, c.a, A.gen, c.b, B.gen, static_cast<uint32_t>(w), 0});
          touchingTriggers.push_back(static_cast<uint32_t>(w));
        }
        ++w;
        continue;
      }
      Contact c = contacts[i];
      bool keep = ShouldPair(A, B) && A.proxy != b2_nullNode && B.proxy != b2_nullNode &&
                  b2TestOverlap(tree.GetFatAABB(A.proxy), tree.GetFatAABB(B.proxy));
      bool trigger = A.trigger || B.trigger;
      if (!keep) {
        if (c.touching && c.trigger) events.push_back({EventKind::Exit, c.told, c.a, A.gen, c.b, B.gen, 0, 0});
        continue;
      }
      if (c.touching && c.trigger != trigger) {
        // A trigger turned solid or back: the old contact ends, a new one may begin.
        if (c.trigger) events.push_back({EventKind::Exit, c.told, c.a, A.gen, c.b, B.gen, 0, 0});
        c.touching = false;
        c.told = 0;
        c.fresh = true;
      }
      c.trigger = trigger;
      bool now = c.touching;
      uint32_t record = UINT32_MAX;
      if (c.fresh || A.moved || B.moved) {
        if (!b2TestOverlap(A.aabb, B.aabb)) {
          now = false;
        } else if (trigger) {
          now = Overlap(A, B);
        } else if (!SolidLayersMeet(A, B)) {
          now = false;
        } else {
          CollisionRecord rec;
          now = Collide(A, B, rec);
          if (now) {
            rec.a = c.a, rec.b = c.b;
            rec.bodyA = A.body, rec.bodyB = B.body;
            Vector2 va = A.body ? A.body->velocity : Vector2{};
            Vector2 vb = B.body ? B.body->velocity : Vector2{};
            rec.relativeVelocity = vb - va;
            record = static_cast<uint32_t>(collisions.size());
            collisions.push_back(rec);
          }
        }
      }
      auto here = static_cast<uint32_t>(w);
      if (trigger) {
        if (now && !c.touching) {
          events.push_back({EventKind::Enter, 0, c.a, A.gen, c.b, B.gen, here, 0});
        } else if (now) {
          events.push_back({EventKind::Stay, 0, c.a, A.gen, c.b, B.gen, here, 0});
        } else if (c.touching) {
          events.push_back({EventKind::Exit, c.told, c.a, A.gen, c.b, B.gen, 0, 0});
          c.told = 0;
        }
      } else if (now && !c.touching) {
        events.push_back({EventKind::Collision, 0, c.a, A.gen, c.b, B.gen, here, record});
      }
      c.touching = now;
      c.fresh = false;
      if (c.touching && c.trigger) touchingTriggers.push_back(static_cast<uint32_t>(w));
      contacts[w++] = c;
    }
    contacts.resize(w);
    for (Slot& s : slots) s.moved = false;
    movedSlots = 0;
    staysValid = true;
  }

  static float InverseMass(const Rigidbody2D* b) { return b->mass > 0 && Finite(b->mass) ? 1.0f / b->mass : 1.0f; }

  static void Push(Rigidbody2D* b, Vector2 delta) {
    SceneObject* o = b->gameObject();
    Vector3 p = o->position();
    p.x += delta.x, p.y += delta.y;
    o->SetPosition(p);
    b->stepPush_ += delta;
  }

  // Solid dynamic colliders leave solid ones; runs before any contact is reported.
  void Respond() {
    if (collisions.empty()) return;
    for (const CollisionRecord& r : collisions) {
      Rigidbody2D* ba = r.bodyA;
      Rigidbody2D* bb = r.bodyB;
      bool dynA = ba && ba->bodyType() == RigidbodyType2D::Dynamic;
      bool dynB = bb && bb->bodyType() == RigidbodyType2D::Dynamic;
      float minSep = r.separations[0];
      for (int i = 1; i < r.count; ++i) minSep = std::min(minSep, r.separations[i]);
      float depth = std::max(0.0f, -minSep);
      Vector2 n = r.normal;
      if (dynA && dynB) {
        float wa = InverseMass(ba), wb = InverseMass(bb), sum = wa + wb;
        float left = depth - Dot(bb->stepPush_ - ba->stepPush_, n);
        if (left > 0) {
          float push = kDynamicSeparation * left;
          Push(ba, n * (-push * wa / sum));
          Push(bb, n * (push * wb / sum));
        }
        float vn = Dot(bb->velocity - ba->velocity, n);
        if (vn < 0) {
          float e = -vn > kBounceThreshold ? std::max(ba->bounciness, bb->bounciness) : 0.0f;
          float j = -(1.0f + e) * vn / sum;
          ba->velocity -= n * (j * wa);
          bb->velocity += n * (j * wb);
        }
        continue;
      }
      if (!dynA && !dynB) continue;
      Rigidbody2D* dyn = dynA ? ba : bb;
      Rigidbody2D* other = dynA ? bb : ba;
      Vector2 nd = dynA ? -n : n;  // from the other collider towards the dynamic one
      float left = depth - Dot(dyn->stepPush_, nd);
      if (left > 0) Push(dyn, nd * left);
      Vector2 vo = other && other->bodyType() == RigidbodyType2D::Kinematic ? other->velocity : Vector2{};
      Vector2 rel = dyn->velocity - vo;
      float vn = Dot(rel, nd);
      if (vn >= 0) continue;
      float e = -vn > kBounceThreshold ? std::clamp(dyn->bounciness, 0.0f, 1.0f) : 0.0f;
      float gain = -(1.0f + e) * vn;
      Vector2 tangent = rel - nd * vn;
      rel += nd * gain;
      float slide = tangent.Magnitude();
      if (slide > 0) {
        float drop = std::min(slide, std::max(0.0f, dyn->friction) * gain);
        rel -= tangent * (drop / slide);
      }
      dyn->velocity = rel + vo;
    }
    // Pushed colliders take their new place now: the next step's integration may bring
    // the object back to where the last sync saw it, which would look like no move.
    for (uint32_t i = 0; i < slots.size(); ++i) {
      const Slot& s = slots[i];
      if (s.collider && s.body && (s.body->stepPush_.x != 0 || s.body->stepPush_.y != 0)) Sync(i, false);
    }
  }

  // ---------- telling components ----------

  // The contact's place in the list, found again after callbacks may have changed it.
  size_t Locate(uint32_t a, uint32_t b) const {
    if (a >= slots.size() || b >= slots.size()) return SIZE_MAX;
    return FindContact(slots[a].key, slots[b].key);
  }

  static bool Everyone(const Component&) { return true; }

  // Calls `call` on each woken component of `self`'s object that `hears`, in order.
  template <typename Hears, typename Call>
  void Tell(uint32_t self, uint32_t selfGen, uint32_t other, uint32_t otherGen, Hears&& hears, Call&& call) {
    Collider2D* mine = nullptr;
    Collider2D* theirs = nullptr;
    SceneObject* obj = nullptr;
    bool checked = false;
    for (size_t k = 0;; ++k) {
      // Before each call: both colliders still in the world (a deactivated object's
      // colliders leave it at once), the object not marked for destruction. Passing over
      // a component runs nothing, so it needs no new look.
      if (!checked) {
        if (!Alive(self, selfGen) || !Alive(other, otherGen)) return;
        mine = slots[self].collider;
        theirs = slots[other].collider;
        obj = mine->gameObject();
        if (!obj || obj->isDestroyed()) return;
        checked = true;
      }
      if (k >= obj->components().size()) return;
      Component* comp = obj->components()[k].get();
      if (!comp->hasAwoken() || !hears(*comp)) continue;
      call(*comp, *mine, *theirs);
      checked = false;
    }
  }

  static Collision2D MakeCollision(const CollisionRecord& r, bool forA, Collider2D& mine, Collider2D& theirs) {
    Collision2D c;
    c.collider = &theirs;
    c.otherCollider = &mine;
    c.rigidbody = forA ? r.bodyB : r.bodyA;
    c.otherRigidbody = forA ? r.bodyA : r.bodyB;
    c.relativeVelocity = forA ? r.relativeVelocity : -r.relativeVelocity;
    c.contactCount = r.count;
    Vector2 n = forA ? -r.normal : r.normal;  // towards the receiver
    for (int i = 0; i < r.count; ++i) c.contacts[i] = {r.points[i], n, r.separations[i]};
    return c;
  }

  void Dispatch() {
    uint64_t version = contactsVersion;
    for (size_t i = 0; i < events.size(); ++i) {
      const Event e = events[i];
      switch (e.kind) {
        case EventKind::Enter:
        case EventKind::Stay: {
          bool enter = e.kind == EventKind::Enter;
          for (int side = 0; side < 2; ++side) {
            uint8_t bit = side == 0 ? 1 : 2;
            if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB)) break;
            // Callbacks that switch colliders off take contacts out of the list.
            size_t at = version == contactsVersion ? e.contact : Locate(e.a, e.b);
            if (at == SIZE_MAX) break;  // the contact ended during an earlier call
            Contact& c = contacts[at];
            if (enter) {
              c.told |= bit;
            } else if (!(c.told & bit)) {
              continue;
            }
            uint32_t self = side == 0 ? e.a : e.b, selfGen = side == 0 ? e.genA : e.genB;
            uint32_t other = side == 0 ? e.b : e.a, otherGen = side == 0 ? e.genB : e.genA;
            auto hears = [enter](const Component& comp) { return enter || comp.hearsTriggerStay(); };
            Tell(self, selfGen, other, otherGen, hears, [enter](Component& comp, Collider2D&, Collider2D& theirs) {
              if (enter) {
                comp.OnTriggerEnter2D(theirs);
              } else {
                comp.OnTriggerStay2D(theirs);
              }
            });
          }
          break;
        }
        case EventKind::Exit:
          if (e.told & 1)
            Tell(e.a, e.genA, e.b, e.genB, Everyone, [](Component& comp, Collider2D&, Collider2D& theirs) { comp.OnTriggerExit2D(theirs); });
          if (e.told & 2)
            Tell(e.b, e.genB, e.a, e.genA, Everyone, [](Component& comp, Collider2D&, Collider2D& theirs) { comp.OnTriggerExit2D(theirs); });
          break;
        case EventKind::Collision: {
          const CollisionRecord r = collisions[e.collision];
          Tell(e.a, e.genA, e.b, e.genB, Everyone, [&r](Component& comp, Collider2D& mine, Collider2D& theirs) {
            comp.OnCollisionEnter2D(MakeCollision(r, true, mine, theirs));
          });
          Tell(e.b, e.genB, e.a, e.genA, Everyone, [&r](Component& comp, Collider2D& mine, Collider2D& theirs) {
            comp.OnCollisionEnter2D(MakeCollision(r, false, mine, theirs));
          });
          break;
        }
      }
    }
  }

  // Tells the ended trigger contacts of a collider that is leaving the world (still
  // alive in memory while this runs; `departingLife` says whether it still is).
  void TellDeparted(Collider2D& departing, const std::weak_ptr<const void>& departingLife,
                    const std::vector<PendingExit>& exits, const Scene* silentScene) {
    auto tellDeparting = [&](const PendingExit& x) {
      for (size_t k = 0;; ++k) {
        if (departingLife.expired() || !Alive(x.partner, x.partnerGen)) return;
        SceneObject* obj = departing.gameObject();
        if (!obj || obj->isDestroyed() || !obj->activeInHierarchy() || obj->scene() == silentScene) return;
        if (k >= obj->components().size()) return;
        Component* comp = obj->components()[k].get();
        if (comp->hasAwoken()) comp->OnTriggerExit2D(*slots[x.partner].collider);
      }
    };
    auto tellPartner = [&](const PendingExit& x) {
      for (size_t k = 0;; ++k) {
        if (departingLife.expired() || !Alive(x.partner, x.partnerGen)) return;
        SceneObject* obj = slots[x.partner].collider->gameObject();
        if (!obj || obj->isDestroyed() || !obj->activeInHierarchy() || obj->scene() == silentScene) return;
        if (k >= obj->components().size()) return;
        Component* comp = obj->components()[k].get();
        if (comp->hasAwoken()) comp->OnTriggerExit2D(departing);
      }
    };
    for (const PendingExit& x : exits) {
      uint8_t departingBit = x.departingIsA ? 1 : 2, partnerBit = x.departingIsA ? 2 : 1;
      if (x.departingIsA) {
        if (x.told & departingBit) tellDeparting(x);
        if (x.told & partnerBit) tellPartner(x);
      } else {
        if (x.told & partnerBit) tellPartner(x);
        if (x.told & departingBit) tellDeparting(x);
      }
    }
  }

  // Takes every contact of slot `idx` out of the list; the touching trigger ones are
  // returned to be told.
  std::vector<PendingExit> TakeContacts(uint32_t idx) {
    std::vector<PendingExit> exits;
    size_t w = 0;
    for (size_t i = 0; i < contacts.size(); ++i) {
      const Contact& c = contacts[i];
      if (c.a != idx && c.b != idx) {
        contacts[w++] = c;
        continue;
      }
      if (c.touching && c.trigger) {
        uint32_t partner = c.a == idx ? c.b : c.a;
        exits.push_back({partner, slots[partner].gen, c.a == idx, c.told});
      }
    }
    if (w != contacts.size()) {
      contacts.resize(w);
      ++contactsVersion;
      staysValid = false;
    }
    return exits;
  }

  void FreeSlot(uint32_t idx) {
    Slot& s = slots[idx];
    if (s.proxy != b2_nullNode) tree.DestroyProxy(s.proxy);
    s.proxy = b2_nullNode;
    s.collider = nullptr;
    s.life.reset();
    s.body = nullptr;
    ++s.gen;
    freeSlots.push_back(idx);
  }

  // ---------- queries ----------

  bool TestPoint(const Slot& s, b2Vec2 p) const {
    if (s.circle) return b2DistanceSquared(p, s.circleShape.m_p) <= s.circleShape.m_radius * s.circleShape.m_radius;
    for (const b2PolygonShape& poly : s.polys)
      if (poly.TestPoint(kIdentity, p)) return true;
    return false;
  }

  // How far `p` is from the shape: 0 inside it.
  float DistanceTo(const Slot& s, b2Vec2 p) const {
    if (s.circle) return std::max(0.0f, b2Distance(p, s.circleShape.m_p) - s.circleShape.m_radius);
    float best = std::numeric_limits<float>::infinity();
    for (const b2PolygonShape& poly : s.polys) {
      if (poly.TestPoint(kIdentity, p)) return 0;
      b2DistanceInput in;
      in.proxyA.Set(&p, 1, 0.0f);
      in.proxyB.Set(&poly, 0);
      in.transformA = kIdentity;
      in.transformB = kIdentity;
      in.useRadii = false;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput out;
      b2Distance(&out, &cache, &in);
      best = std::min(best, out.distance);
    }
    return best;
  }

  bool Selectable(const Slot& s, int layerMask, bool hitTriggers) const {
    if (!s.collider || !s.participates) return false;
    if (s.trigger && !hitTriggers) return false;
    const SceneObject* o = s.collider->gameObject();
    return o && LayerInMask(o->layer, layerMask);
  }

  struct PointQuery {
    const Impl* impl;
    b2Vec2 point;
    int mask;
    bool hitTriggers;
    std::vector<uint32_t>* out;
    bool QueryCallback(int32_t proxy) {
      auto idx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxy)));
      const Slot& s = impl->slots[idx];
      if (impl->Selectable(s, mask, hitTriggers) && impl->TestPoint(s, point)) out->push_back(idx);
      return true;
    }
  };

  struct RayQuery {
    const Impl* impl;
    b2Vec2 origin, direction;
    float reach;
    int mask;
    bool hitTriggers;
    std::vector<RaycastHit2D>* out;
    float RayCastCallback(const b2RayCastInput& input, int32_t proxy) {
      auto idx = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(impl->tree.GetUserData(proxy)));
      const Slot& s = impl->slots[idx];
      if (!impl->Selectable(s, mask, hitTriggers)) return input.maxFraction;
      RaycastHit2D hit;
      hit.collider = s.collider;
      if (impl->TestPoint(s, origin)) {
        hit.point = FromB2(origin);
        hit.normal = FromB2(-direction);
        out->push_back(hit);
        return input.maxFraction;
      }
      b2RayCastOutput best;
      best.normal.SetZero();
      best.fraction = 2.0f;
      b2RayCastOutput o;
      if (s.circle) {
        if (s.circleShape.RayCast(&o, input, kIdentity, 0) && o.fraction < best.fraction) best = o;
      } else {
        for (const b2PolygonShape& poly : s.polys)
          if (poly.RayCast(&o, input, kIdentity, 0) && o.fraction < best.fraction) best = o;
      }
      if (best.fraction > 1.0f) return input.maxFraction;
      hit.fraction = best.fraction;
      hit.distance = best.fraction * reach;
      hit.point = FromB2(origin + (best.fraction * reach) * direction);
      hit.normal = FromB2(best.normal);
      out->push_back(hit);
      return input.maxFraction;
    }
  };

  const Key& KeyOf(const Collider2D& c) const { return slots[c.link_.index].key; }

  // Drawn-on-top first when a draw order is set, then creation order.
  bool Before(const Collider2D& x, const Collider2D& y) const {
    if (drawOrder) {
      if (drawOrder(x, y)) return true;
      if (drawOrder(y, x)) return false;
    }
    return KeyOf(x) < KeyOf(y);
  }
};

// ---------- the world ----------

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>()), runtime_(runtime) {
  previous_ = gCurrent;
  gCurrent = this;
  runtime_.AddSystem(this);
  // Bodies and colliders already awake join now.
  for (Rigidbody2D* b : runtime_.FindObjectsOfType<Rigidbody2D>())
    if (b->isActiveAndEnabled()) Register(*b);
  for (Collider2D* c : runtime_.FindObjectsOfType<Collider2D>())
    if (c->isActiveAndEnabled()) Register(*c);
}

PhysicsWorld::~PhysicsWorld() {
  for (Slot& s : impl_->slots)
    if (s.collider) s.collider->link_.Reset();
  for (Rigidbody2D* b : impl_->bodies) b->link_.Reset();
  runtime_.RemoveSystem(this);
  if (gCurrent == this) gCurrent = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

void PhysicsWorld::Register(Collider2D& c) {
  if (c.link_.world == this) return;
  if (c.link_.world) c.link_.world->Unregister(c);
  Impl& w = *impl_;
  uint32_t idx;
  if (!w.freeSlots.empty()) {
    idx = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    idx = static_cast<uint32_t>(w.slots.size());
    w.slots.emplace_back();
  }
  Slot& s = w.slots[idx];
  s.collider = &c;
  s.life = c.lifeToken();
  s.key = {c.creationOrder(), w.nextSerial++};
  s.proxy = b2_nullNode;
  s.described = false;
  s.object = nullptr;
  s.placed = false;
  s.shapeValid = false;
  s.body = nullptr;
  s.bodyResolved = false;
  s.bodyKind = BodyKind::None;
  s.trigger = false;
  s.participates = false;
  s.moved = false;
  w.SetMoved(s);
  s.requery = true;
  s.warned = false;
  c.link_.world = this;
  c.link_.index = idx;
  w.Sync(idx, false);
  w.joined.emplace_back(idx, s.gen);
}

void PhysicsWorld::Unregister(Collider2D& c, bool tell) {
  if (c.link_.world != this) return;
  Impl& w = *impl_;
  uint32_t idx = c.link_.index;
  std::vector<PendingExit> exits = w.TakeContacts(idx);
  w.FreeSlot(idx);
  c.link_.Reset();
  if (tell && !exits.empty()) w.TellDeparted(c, c.lifeToken(), exits, nullptr);
}

void PhysicsWorld::Register(Rigidbody2D& b) {
  if (b.link_.world == this) return;
  if (b.link_.world) b.link_.world->Unregister(b);
  impl_->bodies.push_back(&b);
  b.link_.world = this;
  impl_->NoteBody(b);
}

void PhysicsWorld::Unregister(Rigidbody2D& b) {
  if (b.link_.world == this) {
    std::erase(impl_->bodies, &b);
    b.link_.Reset();
  }
  // Colliders may still point at it (a switched-off body is found but not simulated).
  impl_->NoteBody(b);
}

bool PhysicsWorld::ContainsPoint(const Collider2D& c, Vector2 point) const {
  if (c.link_.world != this) return false;
  const Slot& s = impl_->slots[c.link_.index];
  return s.participates && impl_->TestPoint(s, ToB2(point));
}

void PhysicsWorld::PhysicsStep(float dt) {
  if (!(dt > 0) || !Finite(dt)) return;
  Impl& w = *impl_;
  if (w.stepping) {
    Log::Warning("a physics step was asked for from inside a contact call; skipped");
    return;
  }
  w.stepping = true;
  w.Integrate(gravity, dt);
  w.SyncAll();
  w.syncBeforeQuery = false;
  w.FindNewPairs();
  w.UpdateContacts();
  w.Respond();
  w.Dispatch();
  w.stepping = false;
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

// Most frames ask nothing of the world: the sync waits for the frame's first query.
void PhysicsWorld::Input() { impl_->syncBeforeQuery = true; }

void PhysicsWorld::SceneUnloading(Scene& scene) {
  Impl& w = *impl_;
  // Contacts with colliders of other scenes end now, told on the surviving side only;
  // the rest go without a word while the scene is torn down.
  struct Departure {
    Collider2D* collider;
    std::weak_ptr<const void> life;
    PendingExit exit;
  };
  std::vector<Departure> told;
  size_t keep = 0;
  for (size_t i = 0; i < w.contacts.size(); ++i) {
    const Contact& c = w.contacts[i];
    Collider2D* ca = w.slots[c.a].collider;
    Collider2D* cb = w.slots[c.b].collider;
    bool inA = ca->gameObject()->scene() == &scene;
    bool inB = cb->gameObject()->scene() == &scene;
    if (!inA && !inB) {
      w.contacts[keep++] = c;
      continue;
    }
    if (c.touching && c.trigger && inA != inB) {
      uint32_t departing = inA ? c.a : c.b, partner = inA ? c.b : c.a;
      told.push_back({w.slots[departing].collider, w.slots[departing].collider->lifeToken(),
                      {partner, w.slots[partner].gen, inA, static_cast<uint8_t>(c.told & (inA ? 2 : 1))}});
    }
  }
  if (keep != w.contacts.size()) {
    w.contacts.resize(keep);
    ++w.contactsVersion;
    w.staysValid = false;
  }
  for (const Departure& d : told)
    if (!d.life.expired()) w.TellDeparted(*d.collider, d.life, {d.exit}, &scene);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warning("IgnoreLayerCollision: layers ", layerA, " and ", layerB, " are not both in 0..31; nothing changes");
    return;
  }
  auto& m = impl_->solidMask;
  uint32_t a = 1u << layerA, b = 1u << layerB;
  if (ignore) {
    m[static_cast<size_t>(layerA)] &= ~b;
    m[static_cast<size_t>(layerB)] &= ~a;
  } else {
    m[static_cast<size_t>(layerA)] |= b;
    m[static_cast<size_t>(layerB)] |= a;
  }
  // Pairs already touching take the new rule at their next test.
  for (auto& slot : impl_->slots) impl_->SetMoved(slot);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  return !((impl_->solidMask[static_cast<size_t>(layerA)] >> layerB) & 1u);
}

int PhysicsWorld::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& out, int layerMask) {
  out.clear();
  Impl& w = *impl_;
  if (!Finite(point.x) || !Finite(point.y)) {
    Log::Warning("physics point query at a point that is not a finite number; nothing found");
    return 0;
  }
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
  b2Vec2 d = ToB2(direction / length);
  b2RayCastInput input;
  input.p1 = ToB2(origin);
  input.p2 = input.p1 + reach * d;
  input.maxFraction = 1.0f;
  Impl::RayQuery q{&w, input.p1, d, reach, layerMask, queriesHitTriggers, &out};
  w.tree.RayCast(&q, input);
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

void PhysicsWorld::SetDrawOrder(DrawOrder inFront) { impl_->drawOrder = std::move(inFront); }

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->slots.size() - impl_->freeSlots.size());
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

int PhysicsWorld::touchingCount() const {
  int n = 0;
  for (const Contact& c : impl_->contacts) n += c.touching ? 1 : 0;
  return n;
}

}  // namespace engine
