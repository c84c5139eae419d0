// Broad phase: Box2D's dynamic tree of fattened boxes. Colliders whose proxy left its
// fattened box (or joined, or changed what decides pairing) look for partners in the
// tree; new candidate pairs join the contact list in report order (creation order of
// the two colliders), and a parted pair still in the list starts over in its place.
// Both are judged in this step (`joinedPlaces`). Pairs are never dropped here: contact
// tracking does that.

#include "engine/physics/physics_world_impl.h"

#include <algorithm>

namespace engine {

struct PhysicsWorld::Impl::PairQuery {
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

void PhysicsWorld::Impl::FindNewPairs() {
  moveBuffer.clear();
  joinedPlaces.clear();
  std::sort(requeried.begin(), requeried.end());  // slot order, as a walk over them all gave
  for (uint32_t i : requeried) {
    Slot& s = slots[i];
    if (s.collider && s.requery && s.proxy != b2_nullNode) moveBuffer.push_back(i);
    s.requery = false;
  }
  requeried.clear();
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
    size_t at = FindContact(p.ka, p.kb);
    if (at != SIZE_MAX) {
      if (contacts[at].parted) {
        Revive(static_cast<uint32_t>(at));
        joinedPlaces.push_back(static_cast<uint32_t>(at));
      }
      continue;
    }
    Contact c;
    c.ka = p.ka, c.kb = p.kb, c.a = p.a, c.b = p.b;
    newContacts.push_back(c);
  }
  if (!newContacts.empty()) InsertContacts();
}

}  // namespace engine
