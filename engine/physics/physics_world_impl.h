#pragma once
// Inside the 2D physics world (physics_world.h): the state every part of a step shares.
// Internal to the physics module; each part has its own file and its contract at its top:
//   collider_sync.cpp     colliders take their object's place, shape, body and flags
//   broad_phase.cpp       the tree of boxes finds the pairs that may touch
//   contact_tracking.cpp  each pair's touching state, tested only when a side changed
//   body_motion.cpp       bodies move; solid dynamic ones are pushed out
//   contact_dispatch.cpp  the step's contacts told to the components, in order
//   physics_queries.cpp   point, circle and ray queries
//   physics_world.cpp     the world: joining and leaving, the step, layers, unloading

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/convex_pieces.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/trigger_stay_listener.h"

namespace engine {
namespace physics_detail {

inline const b2Transform kIdentity = [] {
  b2Transform t;
  t.SetIdentity();
  return t;
}();

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
inline bool Finite(float v) { return std::isfinite(v); }

// A plane affine map in double: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
  double a, b, c, d, tx, ty;
  static Affine2 Of(const Matrix4x4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }
  static Affine2 Of(const std::array<double, 6>& p) { return {p[0], p[1], p[2], p[3], p[4], p[5]}; }
  std::array<double, 6> Array() const { return {a, b, c, d, tx, ty}; }
  Affine2 Then(const Affine2& o) const {  // `o` after this one
    return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx,
            o.b * tx + o.d * ty + o.ty};
  }
  Affine2 Inverse() const {
    const double det = a * d - b * c;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // The most it stretches a length (a hair over).
  double Norm() const {
    const double f = a * a + b * b + c * c + d * d, det = a * d - b * c;
    return std::sqrt(0.5 * (f + std::sqrt(std::max(0.0, f * f - 4 * det * det)))) * (1 + 1e-9);
  }
};

enum class BodyKind : uint8_t { None, Dynamic, Kinematic, Static };

inline BodyKind KindOf(const Rigidbody2D* b) {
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

// What a step reads of every collider comes first (one or two cache lines); what only a
// change needs follows.
struct Slot {
  Collider2D* collider = nullptr;  // null: free
  uint32_t gen = 0;  // bumped when the slot is freed, so stale references fail
  int32_t proxy = b2_nullNode;
  // The count of components joined anywhere when none of its object's components heard
  // a stay: until another joins, its stays need no look at the object.
  uint64_t quietAt = UINT64_MAX;
  bool sharedObject = false;  // its object has other colliders, which hear the same components

  // The shape description as last read.
  bool described = false;
  ColliderShape2D::Kind kind = ColliderShape2D::Kind::Box;
  // What decides pairing, refreshed at each sync.
  bool bodyResolved = false;
  BodyKind bodyKind = BodyKind::None;
  bool trigger = false;
  bool participates = false;
  bool requery = false;  // look for new pairs in the tree (listed in `requeried`)
  bool warned = false;   // one log line per problem, not one per step
  Vector2 offset, size;
  float radius = 0;
  Rigidbody2D* body = nullptr;

  // The object's placement as last read: its transform version, the re-parenting count
  // then, and the plane part of its world matrix (equal bits need no new shape).
  const SceneObject* object = nullptr;
  uint32_t version = 0;
  bool placed = false;
  uint64_t hierarchySeen = 0;

  Key key;
  std::vector<Vector2> points;
  std::vector<ConvexPiece> local;  // box and polygon pieces, offset applied
  Matrix4x4 world;

  // The world shape as the last sync placed it.
  bool circle = false;
  bool shapeValid = false;
  bool mirrored = false;
  // How far any point of the shape has gone, summed over its placings, while its
  // `epoch` holds (moved on anything a distance cannot follow: a new outline, a mirror
  // flip, a shape lost, a change of pairing). A pair's last test stays proven while the
  // distance since stays below what the test found.
  double travel = 0;
  uint32_t epoch = 0;
  uint32_t boxMoves = 0;  // its fattened box in the tree was made, moved or taken away
  float extent = 0;  // the largest coordinate of the local pieces
  // A placed outline: its plane matrix inverted (a, b, c, d, tx, ty), and how far the
  // float corners may lie from the exact ones.
  std::array<double, 6> inverse{};
  double rounding = 0;
  b2CircleShape circleShape;
  std::vector<b2PolygonShape> polys;
  b2AABB aabb{};
};

struct Contact {
  Key ka, kb;     // ka < kb
  uint32_t a, b;  // slots of ka and kb
  bool touching = false;
  bool trigger = false;  // the kind it was last step
  bool fresh = true;
  // A resting touching trigger pair whose listeners said its stays change nothing: no
  // stays until a side changes or something wakes it.
  bool asleep = false;
  uint8_t told = 0;  // which sides heard the trigger begin: 1 = a, 2 = b
  // Its fattened boxes parted (its exit told then): it keeps its place, not touching and
  // never judged, until the broad phase finds the pair again or a full pass drops it.
  bool parted = false;
  // What the last test proved, while both sides keep the epochs they had then. Apart:
  // the tight boxes were `margin` apart, so they stay apart while the sides' summed
  // travel stays below `expiry` (that sum then, plus the gap). Inside: a trigger pair
  // that touched, A's piece `piece` overlapping a piece of B at least `margin` deep on
  // every axis; it touches while that piece, seen from B, moved less (`seen`: A's plane
  // matrix in B's local frame then; `scale`: the most B's matrix then stretched a length).
  enum class Proof : uint8_t { None, Apart, Inside };
  Proof proof = Proof::None;
  uint16_t piece = 0;
  uint32_t epochA = 0, epochB = 0;
  // The sides' summed boxMoves when the pair was last found still paired: while it holds
  // (and the epochs), it still is.
  uint64_t pairedAt = UINT64_MAX;
  double margin = 0, expiry = 0;
  std::array<double, 6> seen{};
  double scale = 0;
};

enum class EventKind : uint8_t { Enter, Stay, Exit, Collision };

// `contact`: the pair's place in the list when the step's tracking ended (an exit's:
// its own while it stays as parted, else the place of the pair after it), so sleepers
// merge in.
struct Event {
  EventKind kind;
  uint8_t told;  // Exit: the sides that heard the begin
  bool resting = false;  // Stay: neither side changed, so the pair may fall asleep
  uint32_t a, genA, b, genB;
  uint32_t contact;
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

}  // namespace physics_detail

using physics_detail::Affine2;
using physics_detail::BodyKind;
using physics_detail::CollisionRecord;
using physics_detail::Contact;
using physics_detail::ConvexPiece;
using physics_detail::Event;
using physics_detail::EventKind;
using physics_detail::Finite;
using physics_detail::FromB2;
using physics_detail::Key;
using physics_detail::KindOf;
using physics_detail::kIdentity;
using physics_detail::OutlineStatus;
using physics_detail::PairCandidate;
using physics_detail::PendingExit;
using physics_detail::Slot;
using physics_detail::ToB2;

struct PhysicsWorld::Impl final : TransformObserver {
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
  std::vector<Contact> newContacts;
  std::vector<PairCandidate> pairs;
  std::vector<uint32_t> moveBuffer;
  std::vector<uint32_t> requeried;  // the slots whose requery is set
  void Requery(Slot& s) {
    if (s.requery) return;
    s.requery = true;
    requeried.push_back(static_cast<uint32_t>(&s - slots.data()));
  }
  std::vector<Event> events;
  std::vector<CollisionRecord> collisions;
  std::vector<uint32_t> queryScratch;
  std::vector<RaycastHit2D> hitScratch;
  std::vector<Collider2D*> colliderScratch;
  // Colliders switched on since the last sync: code often sets a collider's fields
  // right after adding it, so queries read those again before they look.
  std::vector<std::pair<uint32_t, uint32_t>> joined;  // slot, gen

  // The world observes the objects of its colliders. While no field of a collider or
  // body was assigned and no body came, went or turned, a sync looks only at the
  // colliders of the objects marked since the last one; else at every collider.
  std::unordered_map<const SceneObject*, std::vector<uint32_t>> objectSlots;
  std::vector<const SceneObject*> marked;
  static constexpr size_t kMaxMarked = 4096;  // more between two syncs: look at all
  bool markedOverflow = false;
  bool sharedObservers = false;  // an object of ours is observed by another world: look at all
  uint64_t fieldsSeen = UINT64_MAX;
  void TransformChanged(const SceneObject& object) override {
    if (marked.size() < kMaxMarked) {
      marked.push_back(&object);
    } else {
      markedOverflow = true;
    }
  }
  void Observe(uint32_t idx);
  void Unobserve(uint32_t idx);
  DrawOrder drawOrder;
  uint64_t nextSerial = 1;
  bool stepping = false;
  bool syncBeforeQuery = false;  // set each frame; the first query takes every moved object
  uint64_t contactsVersion = 0;  // bumped whenever contacts leave the list mid-dispatch
  // By slot: its shape, place or pairing changed since the last contact update (kept
  // apart from the slots, as a full contact update reads it for every pair); and those.
  std::vector<uint8_t> moved;
  std::vector<uint32_t> movedList;
  // The list is as the last contact update left it: with nothing moved, a step only
  // tells the stays of the touching triggers listed here.
  bool staysValid = false;
  std::vector<uint32_t> touchingTriggers;  // list places, ascending
  std::vector<uint32_t> touchingScratch;
  // The awake ones among them, while no pair fell asleep or woke and the touching list
  // did not change since: a step that keeps its sleepers tells only these.
  std::vector<uint32_t> awakeTouching;
  uint64_t touchingVersion = 0;  // moves with every change of touchingTriggers
  uint64_t awakeMadeAt = UINT64_MAX, awakeVersion = UINT64_MAX;
  void ListAwakeTouching();
  bool JudgeRetested(uint32_t place);
  std::vector<uint32_t> retest;
  // The moved colliders `retest` was made for, and the index's version then: the same
  // colliders moving again over an unchanged index have the same pairs.
  std::vector<uint32_t> retestMoved;
  uint64_t indexVersion = 0, retestMadeAt = UINT64_MAX;
  // sleepChanges when all of `retest` was last judged (and so awake): none has fallen
  // asleep while it holds.
  uint64_t retestAwakeAt = UINT64_MAX;
  std::vector<uint32_t> slotContactStart, slotContacts, slotContactFill;
  bool indexValid = false;  // the index by slot matches the list (staysValid says the rest)
  // Pairs that part or join keep the step on the quick path: a parted pair keeps its
  // place until a full pass, and the broad phase's few new pairs go in with every place
  // held elsewhere (touching triggers, sleepers, the index by slot) moved along.
  uint32_t partedCount = 0;
  std::vector<uint32_t> joinedPlaces;  // this step's new and found-again pairs, to be judged
  std::vector<uint32_t> insertedBefore;  // per new pair: the old place it went in before
  // The pair at `place` parts, or starts over as a new one; the index by slot follows.
  void Part(uint32_t place);
  void Revive(uint32_t place);
  // Merges `newContacts` into the list, moving the places held outside it along.
  void InsertContacts();
  uint32_t Shifted(uint32_t place) const;
  // Sleeping pairs wake when a component joins or an object changes parent anywhere:
  // the counts as the last step saw them.
  uint64_t componentsSeen = 0, hierarchySeen = 0;
  bool anyAsleep = false;
  // The step's stays as the last nothing-moved step made them (`restingEvents` and
  // `sleepers`), while no pair fell asleep or woke since.
  bool staysCached = false;
  std::vector<Event> restingEvents;
  void SetAsleep(Contact& c, bool asleep) {
    if (c.asleep == asleep) return;
    c.asleep = asleep;
    staysCached = false;
    ++sleepChanges;
    if (!asleep) {
      stirredAt = stepCount;
      sleeperStirred = sleeperStirred || dispatching;
    }
  }
  // Cheap: a component joined or an object changed parent since the counts were seen.
  bool WorldMoved() const {
    return componentsSeen != SceneObject::componentChanges() || hierarchySeen != SceneObject::hierarchyChanges();
  }
  uint64_t stepCount = 0;
  // By slot: the step in which a component of its object last heard a call (between
  // steps: the last one); what they answer for its sleeping pairs may have changed.
  std::vector<uint64_t> calledAt;
  uint64_t stirredAt = 0;  // the last step (between steps: the one before) with a call or a wake
  // Slots whose calledAt moved of late (pruned at each dispatch to those of this step and
  // the one before). While no such slot has a sleeping pair and no pair woke, the
  // dispatch passes over every sleeper without a look, even when other pairs heard calls.
  std::vector<std::pair<uint32_t, uint64_t>> recentCalls;  // slot, the step it was called in
  bool dispatching = false;
  bool sleeperStirred = false;
  bool NextToSleeper(uint32_t s) const;
  std::vector<uint32_t> sleepersBySlot;  // how many of the sleepers each slot is a side of
  void ClearSleepers();
  // Components that hear stays, as stay listeners or not (null), while none joins.
  std::unordered_map<const Component*, TriggerStayListener*> listeners;
  uint64_t listenersSeen = 0;
  TriggerStayListener* ListenerOf(Component& comp);
  // The stays of the step's sleeping pairs, told only if something woke them.
  std::vector<Event> sleepers;
  // While no pair fell asleep or woke and the list kept its places, the sleepers are
  // the touching triggers that were asleep when they were listed: listed once, kept.
  uint64_t sleepChanges = 0, sleepersMadeAt = UINT64_MAX;
  bool keepSleepers = false;  // this step keeps the sleepers listed before
  void WakeAll();
  // True when a component joined or an object changed parent since the counts were seen
  // (every pair then wakes).
  bool WorldChanged() {
    if (componentsSeen == SceneObject::componentChanges() && hierarchySeen == SceneObject::hierarchyChanges())
      return false;
    componentsSeen = SceneObject::componentChanges();
    hierarchySeen = SceneObject::hierarchyChanges();
    return true;
  }
  // A component of slot `s`'s object heard a call.
  void Called(uint32_t s);
  void SetMoved(Slot& s) {
    auto i = static_cast<size_t>(&s - slots.data());
    if (moved.size() < slots.size()) moved.resize(slots.size(), 0);
    if (moved[i]) return;
    moved[i] = 1;
    movedList.push_back(static_cast<uint32_t>(i));
  }
  // Objects whose body came or went: colliders at or below them look for their body
  // again. Past a handful, every collider does.
  std::vector<const SceneObject*> bodyObjects;
  bool bodiesChanged = true;
  static constexpr size_t kMaxBodyObjects = 16;

  void NoteBody(const Rigidbody2D& b);
  bool UnderChangedBody(const Slot& s) const;

  // ---------- slots ----------
  // A collider that goes always leaves its slot first (its destructor unregisters it),
  // so the slot's generation tells whether it is still there.
  bool Alive(uint32_t s, uint32_t gen) const { return s < slots.size() && slots[s].gen == gen && slots[s].collider; }

  static bool ShouldPair(const Slot& A, const Slot& B) {
    if (!A.participates || !B.participates) return false;
    if (A.body && A.body == B.body) return false;
    if (!A.body && !B.body) return false;
    if (A.trigger || B.trigger) return true;
    return A.bodyKind == BodyKind::Dynamic || B.bodyKind == BodyKind::Dynamic;
  }

  void Warn(Slot& s, const std::string& what);
  // Reads the collider's description; rebuilds the local pieces when it changed.
  bool ReadDescription(Slot& s);
  // Reads the object's world placement when its transform version moved. `structure`:
  // the object or something above it changed parent since, so the attached body may
  // have changed too. True when the plane part of the world matrix changed.
  static bool ReadPlacement(Slot& s, const SceneObject* obj, bool& structure);
  // Places the local shape with the object's world matrix (its plane part), adding how
  // far it went to its travel.
  void Place(Slot& s, const Matrix4x4& m);
  // The farthest any point went (negative when that cannot be told).
  double PlaceShape(Slot& s, const Matrix4x4& m);
  // Brings one collider up to date with its object, body and flags.
  void Sync(uint32_t idx, bool rebindBodies);
  // Nothing a sync reads changed since the slot's last sync (bodies aside: see SyncAll).
  bool Unchanged(const Slot& s) const;
  void SyncAll();
  // Before a query: every collider where its object is, once per frame that asked for it,
  // else only those switched on since the last step.
  void SyncForQuery();
  void SyncJoined();

  // ---------- bodies ----------
  void Integrate(Vector2 g, float dt);

  // ---------- pairs and contacts ----------
  struct PairQuery;
  size_t FindContact(const Key& ka, const Key& kb) const;
  void FindNewPairs();
  // `pieces`: the first pair of pieces found overlapping (polygons only).
  bool Overlap(const Slot& A, const Slot& B, std::pair<int, int>* pieces = nullptr) const;
  // Keeps in `c` what its test just found (`touching`), where a later step can rely on it.
  void Prove(Contact& c, bool boxesMeet, std::pair<int, int> pieces) const;
  // The pair's last test answers for now too: its proof holds at the sides' new places.
  bool Proven(const Contact& c) const;
  // The pair's tight boxes were apart at its last test and provably still are (every
  // bound of a tight box moved at most as far as its shape's farthest point).
  static bool StillApart(const Contact& c, const Slot& A, const Slot& B) {
    return c.proof == Contact::Proof::Apart && c.epochA == A.epoch && c.epochB == B.epoch && !c.touching &&
           (A.travel + B.travel) * (1 + 1e-12) < c.expiry;
  }
  // The deepest manifold between the two shapes; false when they do not touch.
  bool Collide(const Slot& A, const Slot& B, CollisionRecord& rec) const;
  // Judges every pair a moved collider takes part in, and tells the stays of the rest.
  void UpdateContacts();
  // The pairs of the moved colliders alone, found through the index by slot; false
  // (nothing done) when the full pass is needed.
  bool UpdateMovedContacts();
  // Tests one pair again and records what it reports at list place `here`; false when
  // its fattened boxes parted (its exit recorded).
  bool Judge(Contact& c, uint32_t here);
  // Both sides still pair and their fattened boxes still meet.
  bool StillPaired(const Contact& c) const;
  void TellStay(uint32_t contact);
  // slotContacts[slotContactStart[s] .. slotContactFill[s]): the list places of slot
  // s's pairs that have not parted, in no order; room up to slotContactStart[s + 1] for
  // the parted ones. Made again after a full pass or new pairs, when a step of few moves
  // asks for it.
  void IndexContactsBySlot();
  static float InverseMass(const Rigidbody2D* b);
  static void Push(Rigidbody2D* b, Vector2 delta);
  // Solid dynamic colliders leave solid ones; runs before any contact is reported.
  void Respond();

  // ---------- telling components ----------
  // The contact's place in the list, found again after callbacks may have changed it
  // (SIZE_MAX when it is not there or has parted).
  size_t Locate(uint32_t a, uint32_t b) const;
  static bool Everyone(const Component&);
  // False when the resting stay's pair sleeps on (nothing it heard of changed).
  bool StayDue(const Event& e, uint64_t version);
  // The resting stay's pair sleeps, or wakes, when it is still in the list.
  void Sleep(const Event& e, uint64_t version, bool asleep);
  // Sleeping pairs with a collider at or below `root` wake.
  void WakeUnder(const SceneObject& root);
  // Calls `call` on each woken component of `self`'s object that `hears`, in order.
  // False when it stopped before the last component (a collider left, the object went).
  template <typename Hears, typename Call>
  bool Tell(uint32_t self, uint32_t selfGen, uint32_t other, uint32_t otherGen, Hears&& hears, Call&& call);
  static Collision2D MakeCollision(const CollisionRecord& r, bool forA, Collider2D& mine, Collider2D& theirs);
  void Dispatch();
  // One enter or stay, to both sides.
  void TellTrigger(const Event& e, uint64_t version);
  // Tells the ended trigger contacts of a collider that is leaving the world (still
  // alive in memory while this runs; `departingLife` says whether it still is).
  void TellDeparted(Collider2D& departing, const std::weak_ptr<const void>& departingLife,
                    const std::vector<PendingExit>& exits, const Scene* silentScene);
  // Takes every contact of slot `idx` out of the list; the touching trigger ones are
  // returned to be told.
  std::vector<PendingExit> TakeContacts(uint32_t idx);
  void FreeSlot(uint32_t idx);

  // ---------- queries ----------
  bool TestPoint(const Slot& s, b2Vec2 p) const;
  // How far `p` is from the shape: 0 inside it.
  float DistanceTo(const Slot& s, b2Vec2 p) const;
  bool Selectable(const Slot& s, int layerMask, bool hitTriggers) const;
  struct PointQuery;
  struct RayQuery;
  const Key& KeyOf(const Collider2D& c) const;
  // Drawn-on-top first when a draw order is set, then creation order.
  bool Before(const Collider2D& x, const Collider2D& y) const;
};

}  // namespace engine
