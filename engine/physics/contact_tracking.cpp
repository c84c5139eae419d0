// Contact tracking: the touching state of each pair in the list, in report order.
// A pair whose sides both kept their shape, place, body and flags since the last step
// keeps its state without a test (a trigger pair still touching hears a stay); the
// others are tested again (overlap for triggers, a manifold for solids), unless what
// their last test found proves the answer: tight boxes apart by more than the two
// sides travelled since, or a touching trigger pair whose overlap was deeper on every
// axis than one side has moved since as seen from the other (and with no side lying
// along the other's edge, where the distance test's answer is not the geometry's).
// Such a pair is told exactly what the test would have told. A pair whose
// fattened boxes part is told as ended; on the quick path (the moved colliders' pairs
// only) it stays in its place as a parted entry, so no place held elsewhere moves, and
// the next full pass drops it. The step's events come out in list order, as one full
// pass over the list would give them.

#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cfloat>

namespace engine {

size_t PhysicsWorld::Impl::FindContact(const Key& ka, const Key& kb) const {
  auto it = std::lower_bound(contacts.begin(), contacts.end(), std::make_pair(ka, kb),
                             [](const Contact& c, const std::pair<Key, Key>& k) {
                               return c.ka < k.first || (c.ka == k.first && c.kb < k.second);
                             });
  if (it != contacts.end() && it->ka == ka && it->kb == kb) return static_cast<size_t>(it - contacts.begin());
  return SIZE_MAX;
}

bool PhysicsWorld::Impl::Overlap(const Slot& A, const Slot& B, std::pair<int, int>* pieces) const {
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
  for (size_t i = 0; i < A.polys.size(); ++i)
    for (size_t j = 0; j < B.polys.size(); ++j)
      if (b2TestOverlap(&A.polys[i], 0, &B.polys[j], 0, kIdentity, kIdentity)) {
        if (pieces) *pieces = {static_cast<int>(i), static_cast<int>(j)};
        return true;
      }
  return false;
}

namespace {

// The least overlap of two convex pieces over their edge normals (the depth a move must
// exceed to part them), and the least gap between their supports there: where one lies
// along the other's edge, the distance test's answer does not follow the geometry.
std::pair<double, double> DepthAndTie(const b2PolygonShape& p, const b2PolygonShape& q) {
  double depth = DBL_MAX, tie = DBL_MAX;
  auto project = [](const b2PolygonShape& s, double nx, double ny, double& lo, double& hi) {
    lo = DBL_MAX, hi = -DBL_MAX;
    for (int i = 0; i < s.m_count; ++i) {
      const double v = nx * s.m_vertices[i].x + ny * s.m_vertices[i].y;
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
  };
  for (const b2PolygonShape* s : {&p, &q}) {
    // A parallelogram's opposite edges share an axis.
    const b2Vec2* w = s->m_vertices;
    const bool parallelogram = s->m_count == 4 && w[0].x + w[2].x == w[1].x + w[3].x && w[0].y + w[2].y == w[1].y + w[3].y;
    for (int i = 0; i < (parallelogram ? 2 : s->m_count); ++i) {
      const b2Vec2 u = s->m_vertices[i], v = s->m_vertices[(i + 1) % s->m_count];
      const double ex = static_cast<double>(v.x) - u.x, ey = static_cast<double>(v.y) - u.y;
      const double len = std::sqrt(ex * ex + ey * ey);
      double plo, phi, qlo, qhi;
      project(p, ey / len, -ex / len, plo, phi);
      project(q, ey / len, -ex / len, qlo, qhi);
      depth = std::min({depth, phi - qlo, qhi - plo});
      tie = std::min({tie, std::fabs(phi - qhi), std::fabs(plo - qlo)});
    }
  }
  return {depth, tie};
}

}  // namespace

void PhysicsWorld::Impl::Prove(Contact& c, bool boxesMeet, std::pair<int, int> pieces) const {
  const Slot& A = slots[c.a];
  const Slot& B = slots[c.b];
  c.proof = Contact::Proof::None;
  c.epochA = A.epoch, c.epochB = B.epoch;
  if (!boxesMeet) {
    const double gap = std::max({static_cast<double>(B.aabb.lowerBound.x) - A.aabb.upperBound.x,
                                 static_cast<double>(B.aabb.lowerBound.y) - A.aabb.upperBound.y,
                                 static_cast<double>(A.aabb.lowerBound.x) - B.aabb.upperBound.x,
                                 static_cast<double>(A.aabb.lowerBound.y) - B.aabb.upperBound.y});
    c.proof = Contact::Proof::Apart;
    c.expiry = A.travel + B.travel + gap;
    return;
  }
  if (pieces.first < 0 || A.circle || B.circle) return;
  const auto [depth, tie] = DepthAndTie(A.polys[static_cast<size_t>(pieces.first)], B.polys[static_cast<size_t>(pieces.second)]);
  // Less what the float corners may lie off the exact placing.
  const double margin = std::min(depth, tie) - A.rounding - B.rounding;
  if (!(margin > 0)) return;
  c.proof = Contact::Proof::Inside;
  c.margin = margin;
  c.piece = static_cast<uint16_t>(pieces.first);
  const Affine2 seen = Affine2::Of(A.world).Then(Affine2::Of(B.inverse));
  c.seen = seen.Array();
  c.scale = Affine2::Of(B.world).Norm();
}

bool PhysicsWorld::Impl::Proven(const Contact& c) const {
  const Slot& A = slots[c.a];
  const Slot& B = slots[c.b];
  if (c.proof == Contact::Proof::Apart) return StillApart(c, A, B);
  if (c.proof == Contact::Proof::None || c.epochA != A.epoch || c.epochB != B.epoch) return false;
  if (!c.touching || !c.trigger) return false;
  // Mapped by B's matrix then after the inverse of B's now, B is where it was, and A's
  // piece moved by at most `went`: overlap survives any such map, so the pieces still
  // overlap while that and the rounding of the new corners stay below the depth.
  const Affine2 now = Affine2::Of(A.world).Then(Affine2::Of(B.inverse));
  const std::array<double, 6>& then = c.seen;
  const Affine2 e{now.a - then[0], now.b - then[1], now.c - then[2], now.d - then[3], now.tx - then[4], now.ty - then[5]};
  const ConvexPiece& piece = A.local[c.piece];
  double went = 0;  // squared, in B's local frame
  for (int i = 0; i < piece.n; ++i) {
    const double x = piece.v[i].x, y = piece.v[i].y;
    const double dx = e.a * x + e.c * y + e.tx, dy = e.b * x + e.d * y + e.ty;
    went = std::max(went, dx * dx + dy * dy);
  }
  const double rounding = c.scale * Affine2::Of(B.inverse).Norm() * (A.rounding + B.rounding);
  return (c.scale * std::sqrt(went) + rounding) * (1 + 1e-6) < c.margin;
}

// The deepest manifold between the two shapes; false when they do not touch.
bool PhysicsWorld::Impl::Collide(const Slot& A, const Slot& B, CollisionRecord& rec) const {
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

bool PhysicsWorld::Impl::StillPaired(const Contact& c) const {
  const Slot& A = slots[c.a];
  const Slot& B = slots[c.b];
  return ShouldPair(A, B) && A.proxy != b2_nullNode && B.proxy != b2_nullNode &&
         b2TestOverlap(tree.GetFatAABB(A.proxy), tree.GetFatAABB(B.proxy));
}

void PhysicsWorld::Impl::Part(uint32_t place) {
  Contact& c = contacts[place];
  // Not asleep: it left the sleepers when it was judged.
  c.touching = c.fresh = c.asleep = false;
  c.told = 0;
  c.parted = true;
  ++partedCount;
  ++indexVersion;
  if (!indexValid) return;
  for (uint32_t s : {c.a, c.b}) {
    auto first = slotContacts.begin() + slotContactStart[s], last = slotContacts.begin() + slotContactFill[s];
    auto it = std::find(first, last, place);
    if (it == last) continue;
    *it = *(last - 1);
    --slotContactFill[s];
  }
}

void PhysicsWorld::Impl::Revive(uint32_t place) {
  Contact& c = contacts[place];
  Contact again;
  again.ka = c.ka, again.kb = c.kb, again.a = c.a, again.b = c.b;
  c = again;
  --partedCount;
  ++indexVersion;
  if (!indexValid) return;
  for (uint32_t s : {c.a, c.b}) {
    // The room it left when it parted, unless it parted before the index was made.
    if (s + 1 >= slotContactStart.size() || slotContactFill[s] == slotContactStart[s + 1]) {
      indexValid = false;
      return;
    }
    slotContacts[slotContactFill[s]++] = place;
  }
}

uint32_t PhysicsWorld::Impl::Shifted(uint32_t place) const {
  uint32_t by = 0;
  while (by < insertedBefore.size() && insertedBefore[by] <= place) ++by;
  return place + by;
}

void PhysicsWorld::Impl::InsertContacts() {
  const auto less = [](const Contact& x, const Contact& y) { return x.ka < y.ka || (x.ka == y.ka && x.kb < y.kb); };
  insertedBefore.clear();
  for (const Contact& n : newContacts)
    insertedBefore.push_back(
        static_cast<uint32_t>(std::lower_bound(contacts.begin(), contacts.end(), n, less) - contacts.begin()));
  // From the back, each run of old pairs moves once, past the new ones before it.
  const size_t old = contacts.size();
  contacts.resize(old + newContacts.size());
  size_t end = old;
  for (size_t j = newContacts.size(); j-- > 0;) {
    const size_t at = insertedBefore[j];
    std::move_backward(contacts.begin() + static_cast<std::ptrdiff_t>(at), contacts.begin() + static_cast<std::ptrdiff_t>(end),
                       contacts.begin() + static_cast<std::ptrdiff_t>(end + j + 1));
    contacts[at + j] = newContacts[j];
    end = at;
  }
  for (uint32_t& t : touchingTriggers) t = Shifted(t);
  ++touchingVersion;
  for (Event& e : sleepers) e.contact = Shifted(e.contact);
  for (uint32_t& p : joinedPlaces) p = Shifted(p);
  for (uint32_t j = 0; j < insertedBefore.size(); ++j) joinedPlaces.push_back(insertedBefore[j] + j);
  staysCached = false;
  indexValid = false;
}

bool PhysicsWorld::Impl::Judge(Contact& c, uint32_t here) {
  const Slot& A = slots[c.a];
  const Slot& B = slots[c.b];
  const uint64_t boxes = uint64_t{A.boxMoves} + B.boxMoves;
  const bool proven = !c.fresh && Proven(c);
  if (proven && c.pairedAt == boxes) {
    // Still paired, and the last test's answer holds: what that test would tell.
    if (c.touching && c.trigger) events.push_back({EventKind::Stay, 0, false, c.a, A.gen, c.b, B.gen, here, 0});
    SetAsleep(c, false);
    return true;
  }
  bool trigger = A.trigger || B.trigger;
  if (!StillPaired(c)) {
    if (c.touching && c.trigger) events.push_back({EventKind::Exit, c.told, false, c.a, A.gen, c.b, B.gen, here, 0});
    return false;
  }
  c.pairedAt = boxes;
  if (c.touching && c.trigger != trigger) {
    // A trigger turned solid or back: the old contact ends, a new one may begin.
    if (c.trigger) events.push_back({EventKind::Exit, c.told, false, c.a, A.gen, c.b, B.gen, here, 0});
    c.touching = false;
    c.told = 0;
    c.fresh = true;
  }
  c.trigger = trigger;
  bool now = c.touching;
  uint32_t record = UINT32_MAX;
  if ((c.fresh || moved[c.a] || moved[c.b]) && !proven) {
    std::pair<int, int> pieces{-1, -1};
    const bool boxesMeet = b2TestOverlap(A.aabb, B.aabb);
    if (!boxesMeet) {
      now = false;
    } else if (trigger) {
      now = Overlap(A, B, &pieces);
      if (!now) pieces = {-1, -1};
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
    Prove(c, boxesMeet, pieces);
  }
  if (trigger) {
    if (now && !c.touching) {
      events.push_back({EventKind::Enter, 0, false, c.a, A.gen, c.b, B.gen, here, 0});
    } else if (now) {
      events.push_back({EventKind::Stay, 0, false, c.a, A.gen, c.b, B.gen, here, 0});
    } else if (c.touching) {
      events.push_back({EventKind::Exit, c.told, false, c.a, A.gen, c.b, B.gen, here, 0});
      c.told = 0;
    }
  } else if (now && !c.touching) {
    events.push_back({EventKind::Collision, 0, false, c.a, A.gen, c.b, B.gen, here, record});
  }
  c.touching = now;
  c.fresh = false;
  SetAsleep(c, false);
  return true;
}

void PhysicsWorld::Impl::TellStay(uint32_t i) {
  const Contact& c = contacts[i];
  if (c.asleep && keepSleepers) return;
  (c.asleep ? sleepers : events).push_back({EventKind::Stay, 0, true, c.a, slots[c.a].gen, c.b, slots[c.b].gen, i, 0});
  if (!c.asleep) return;
  if (sleepersBySlot.size() < slots.size()) sleepersBySlot.resize(slots.size(), 0);
  ++sleepersBySlot[c.a];
  ++sleepersBySlot[c.b];
}

void PhysicsWorld::Impl::ClearSleepers() {
  for (const Event& e : sleepers) --sleepersBySlot[e.a], --sleepersBySlot[e.b];
  sleepers.clear();
}

void PhysicsWorld::Impl::WakeAll() {
  if (!anyAsleep) return;
  for (Contact& c : contacts) c.asleep = false;
  anyAsleep = false;
  ++sleepChanges;
  sleeperStirred = sleeperStirred || dispatching;
  staysCached = false;
  stirredAt = stepCount;
}

// A pair of a moved collider judged on the quick path; one whose fattened boxes parted
// stays in place, parted. True when it is a touching trigger pair now.
bool PhysicsWorld::Impl::JudgeRetested(uint32_t i) {
  Contact& c = contacts[i];
  if (c.parted) return false;
  // Still paired and still apart, as most pairs of a moved collider are: nothing to tell
  // (Judge would find the same, with more steps).
  const Slot& A = slots[c.a];
  const Slot& B = slots[c.b];
  if (!c.fresh && !c.asleep && c.pairedAt == uint64_t{A.boxMoves} + B.boxMoves && StillApart(c, A, B)) return false;
  if (!Judge(c, i)) {
    Part(i);
    return false;
  }
  return c.touching && c.trigger;
}

bool PhysicsWorld::Impl::UpdateMovedContacts() {
  // The list must be as the last contact update left it (its index by slot with it),
  // not too full of parted pairs, and the pairs to judge few enough to be worth
  // finding one by one.
  if (!staysValid || partedCount * 8 > contacts.size()) return false;
  if (!indexValid) IndexContactsBySlot();
  if (!joinedPlaces.empty() || retestMadeAt != indexVersion || retestMoved != movedList) {
    retestMadeAt = retestAwakeAt = UINT64_MAX;
    retest.assign(joinedPlaces.begin(), joinedPlaces.end());
    for (uint32_t m : movedList) {
      // A collider that joined since the index was made has no pair in the list yet, or
      // its new pairs made the index again.
      if (m + 1 >= slotContactStart.size()) continue;
      for (uint32_t k = slotContactStart[m]; k < slotContactFill[m]; ++k) retest.push_back(slotContacts[k]);
      if (retest.size() * 4 > contacts.size()) return false;
    }
    std::sort(retest.begin(), retest.end());
    retest.erase(std::unique(retest.begin(), retest.end()), retest.end());
    if (joinedPlaces.empty()) {
      retestMoved = movedList;
      retestMadeAt = indexVersion;
    }
  }
  // A judged pair wakes: it leaves the sleepers.
  keepSleepers = sleepersMadeAt == sleepChanges;
  if (keepSleepers && retestAwakeAt != sleepChanges)
    for (uint32_t i : retest) keepSleepers = keepSleepers && !contacts[i].asleep;
  if (!keepSleepers) ClearSleepers();
  if (keepSleepers && awakeMadeAt == sleepChanges && awakeVersion == touchingVersion) {
    // The sleepers stay listed: only the awake touching triggers hear stays, merged in
    // list order with the judged pairs; the touching list changes only if one of those
    // began or ended touching.
    bool changed = false;
    size_t t = 0;
    for (uint32_t i : retest) {
      for (; t < awakeTouching.size() && awakeTouching[t] < i; ++t) TellStay(awakeTouching[t]);
      if (t < awakeTouching.size() && awakeTouching[t] == i) ++t;
      const bool was = contacts[i].touching && contacts[i].trigger;
      if (JudgeRetested(i) != was) changed = true;
    }
    for (; t < awakeTouching.size(); ++t) TellStay(awakeTouching[t]);
    if (changed) {
      touchingScratch.clear();
      size_t k = 0;
      for (uint32_t i : retest) {
        for (; k < touchingTriggers.size() && touchingTriggers[k] < i; ++k) touchingScratch.push_back(touchingTriggers[k]);
        if (k < touchingTriggers.size() && touchingTriggers[k] == i) ++k;
        if (contacts[i].touching && contacts[i].trigger) touchingScratch.push_back(i);
      }
      touchingScratch.insert(touchingScratch.end(), touchingTriggers.begin() + static_cast<std::ptrdiff_t>(k),
                             touchingTriggers.end());
      touchingTriggers.swap(touchingScratch);
      ++touchingVersion;
      ListAwakeTouching();
    }
    retestAwakeAt = sleepChanges;
    return true;
  }
  // Judged pairs and the untouched touching triggers, merged in list order.
  touchingScratch.clear();
  size_t t = 0;
  for (uint32_t i : retest) {
    for (; t < touchingTriggers.size() && touchingTriggers[t] < i; ++t) {
      TellStay(touchingTriggers[t]);
      touchingScratch.push_back(touchingTriggers[t]);
    }
    if (t < touchingTriggers.size() && touchingTriggers[t] == i) ++t;
    if (JudgeRetested(i)) touchingScratch.push_back(i);
  }
  for (; t < touchingTriggers.size(); ++t) {
    TellStay(touchingTriggers[t]);
    touchingScratch.push_back(touchingTriggers[t]);
  }
  touchingTriggers.swap(touchingScratch);
  ++touchingVersion;
  ListAwakeTouching();
  retestAwakeAt = sleepChanges;
  return true;
}

// Judged pairs are awake; the others keep the flag the last listing saw.
void PhysicsWorld::Impl::ListAwakeTouching() {
  awakeTouching.clear();
  for (uint32_t i : touchingTriggers)
    if (!contacts[i].asleep) awakeTouching.push_back(i);
  awakeMadeAt = sleepChanges;
  awakeVersion = touchingVersion;
}

void PhysicsWorld::Impl::IndexContactsBySlot() {
  slotContactStart.assign(slots.size() + 1, 0);
  for (const Contact& c : contacts) ++slotContactStart[c.a + 1], ++slotContactStart[c.b + 1];
  for (size_t i = 1; i < slotContactStart.size(); ++i) slotContactStart[i] += slotContactStart[i - 1];
  slotContacts.resize(contacts.size() * 2);
  slotContactFill.assign(slotContactStart.begin(), slotContactStart.end() - 1);
  for (uint32_t i = 0; i < contacts.size(); ++i) {
    if (contacts[i].parted) continue;
    slotContacts[slotContactFill[contacts[i].a]++] = i;
    slotContacts[slotContactFill[contacts[i].b]++] = i;
  }
  indexValid = true;
  ++indexVersion;
}

void PhysicsWorld::Impl::UpdateContacts() {
  collisions.clear();
  moved.resize(slots.size(), 0);
  if (WorldChanged()) WakeAll();
  if (movedList.empty() && joinedPlaces.empty() && staysValid) {
    // Nothing moved, nothing joined: every pair stays as it was, the touching triggers
    // stay touching (told as the last such step told them, when no pair slept or woke).
    if (staysCached) {
      events = restingEvents;
      return;
    }
    events.clear();
    ClearSleepers();
    keepSleepers = false;
    for (uint32_t i : touchingTriggers) TellStay(i);
    restingEvents = events;
    staysCached = true;
    sleepersMadeAt = sleepChanges;
    return;
  }
  staysCached = false;
  events.clear();
  if (!UpdateMovedContacts()) {
    ClearSleepers();
    keepSleepers = false;
    touchingTriggers.clear();
    ++touchingVersion;
    size_t w = 0;
    for (size_t i = 0; i < contacts.size(); ++i) {
      if (contacts[i].parted) continue;  // told when it parted
      if (!contacts[i].fresh && !moved[contacts[i].a] && !moved[contacts[i].b]) {
        // Nothing that decides this pair changed (a sync marks both sides for any change
        // of shape, place, body or flags): it stays as it was, without a test.
        if (w != i) contacts[w] = contacts[i];
        if (contacts[w].touching && contacts[w].trigger) {
          TellStay(static_cast<uint32_t>(w));
          touchingTriggers.push_back(static_cast<uint32_t>(w));
        }
        ++w;
        continue;
      }
      Contact c = contacts[i];
      if (!Judge(c, static_cast<uint32_t>(w))) continue;
      if (c.touching && c.trigger) touchingTriggers.push_back(static_cast<uint32_t>(w));
      contacts[w++] = c;
    }
    contacts.resize(w);
    partedCount = 0;
    indexValid = false;  // made when a step of few moves needs it
  }
  joinedPlaces.clear();
  for (uint32_t i : movedList) moved[i] = 0;
  movedList.clear();
  staysValid = true;
  sleepersMadeAt = sleepChanges;
}

// Takes every contact of slot `idx` out of the list; the touching trigger ones are
// returned to be told.
std::vector<PendingExit> PhysicsWorld::Impl::TakeContacts(uint32_t idx) {
  std::vector<PendingExit> exits;
  size_t w = 0;
  for (size_t i = 0; i < contacts.size(); ++i) {
    const Contact& c = contacts[i];
    if (c.a != idx && c.b != idx) {
      contacts[w++] = c;
      continue;
    }
    partedCount -= c.parted;
    if (c.touching && c.trigger) {
      uint32_t partner = c.a == idx ? c.b : c.a;
      exits.push_back({partner, slots[partner].gen, c.a == idx, c.told});
    }
  }
  if (w != contacts.size()) {
    contacts.resize(w);
    ++contactsVersion;
    staysValid = indexValid = false;
  }
  return exits;
}

}  // namespace engine
