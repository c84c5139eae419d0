// Event dispatch: the step's events told to the components of both colliders' objects,
// lower creation order first, after the whole step. Before every call both colliders
// must still take part in the world and the object must not be marked destroyed;
// callbacks may change anything. Stays go only to components that override
// OnTriggerStay2D. Ended contacts of a collider leaving between steps are told here too.
// Sleeping pairs are told only when a side heard a call in this step or the last, or
// something woke them; while no slot next to a sleeper was called, none is looked at.

#include "engine/physics/physics_world_impl.h"

#include <algorithm>

#include "engine/physics/trigger_stay_listener.h"

namespace engine {

// The contact's place in the list, found again after callbacks may have changed it.
size_t PhysicsWorld::Impl::Locate(uint32_t a, uint32_t b) const {
  if (a >= slots.size() || b >= slots.size()) return SIZE_MAX;
  size_t at = FindContact(slots[a].key, slots[b].key);
  return at != SIZE_MAX && contacts[at].parted ? SIZE_MAX : at;
}

bool PhysicsWorld::Impl::Everyone(const Component&) { return true; }

bool PhysicsWorld::Impl::NextToSleeper(uint32_t s) const { return s < sleepersBySlot.size() && sleepersBySlot[s] > 0; }

void PhysicsWorld::Impl::Called(uint32_t s) {
  if (calledAt.size() < slots.size()) calledAt.resize(slots.size(), 0);
  auto mark = [&](uint32_t t) {
    if (calledAt[t] == stepCount) return;
    calledAt[t] = stepCount;
    recentCalls.emplace_back(t, stepCount);
    if (dispatching && !sleeperStirred && NextToSleeper(t)) sleeperStirred = true;
  };
  mark(s);
  stirredAt = stepCount;
  if (!slots[s].sharedObject) return;
  const SceneObject* obj = slots[s].object;
  for (uint32_t t = 0; t < slots.size(); ++t)
    if (slots[t].collider && slots[t].object == obj) mark(t);
}

TriggerStayListener* PhysicsWorld::Impl::ListenerOf(Component& comp) {
  // A component that joins may take a gone one's address; none joined since the last look.
  if (listenersSeen != SceneObject::componentChanges()) {
    listenersSeen = SceneObject::componentChanges();
    listeners.clear();
  }
  auto [it, fresh] = listeners.try_emplace(&comp, nullptr);
  if (fresh) it->second = dynamic_cast<TriggerStayListener*>(&comp);
  return it->second;
}

bool PhysicsWorld::Impl::StayDue(const Event& e, uint64_t version) {
  size_t at = e.contact;
  if (version != contactsVersion) {
    // Contacts left the list during this dispatch: find it again, if it is still there.
    if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB)) return false;
    at = Locate(e.a, e.b);
    if (at == SIZE_MAX) return false;
  }
  // Earlier calls of this step may have changed what its listeners would answer, and
  // so may the last step's calls after its stay.
  if (WorldChanged()) {
    WakeAll();
  } else if (contacts[at].asleep && calledAt[e.a] + 1 < stepCount && calledAt[e.b] + 1 < stepCount) {
    return false;
  }
  return true;
}

void PhysicsWorld::Impl::Sleep(const Event& e, uint64_t version, bool asleep) {
  if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB)) return;
  size_t at = version == contactsVersion ? e.contact : Locate(e.a, e.b);
  if (at == SIZE_MAX) return;
  SetAsleep(contacts[at], asleep);
  anyAsleep = anyAsleep || asleep;
}

void PhysicsWorld::Impl::WakeUnder(const SceneObject& root) {
  if (!anyAsleep) return;
  auto under = [&](const Slot& s) { return s.object && s.object->IsChildOf(&root); };
  for (Contact& c : contacts)
    if (c.asleep && (under(slots[c.a]) || under(slots[c.b]))) SetAsleep(c, false);
}

template <typename Hears, typename Call>
bool PhysicsWorld::Impl::Tell(uint32_t self, uint32_t selfGen, uint32_t other, uint32_t otherGen, Hears&& hears,
                              Call&& call) {
  Collider2D* mine = nullptr;
  Collider2D* theirs = nullptr;
  SceneObject* obj = nullptr;
  bool checked = false;
  for (size_t k = 0;; ++k) {
    // Before each call: both colliders still in the world (a deactivated object's
    // colliders leave it at once), the object not marked for destruction. Passing over
    // a component runs nothing, so it needs no new look.
    if (!checked) {
      if (!Alive(self, selfGen) || !Alive(other, otherGen)) return false;
      mine = slots[self].collider;
      theirs = slots[other].collider;
      obj = mine->gameObject();
      if (!obj || obj->isDestroyed()) return false;
      checked = true;
    }
    if (k >= obj->components().size()) return true;
    Component* comp = obj->components()[k].get();
    if (!hears(*comp) || !comp->hasAwoken()) continue;
    call(*comp, *mine, *theirs);
    Called(self);
    checked = false;
  }
}

Collision2D PhysicsWorld::Impl::MakeCollision(const CollisionRecord& r, bool forA, Collider2D& mine, Collider2D& theirs) {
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

void PhysicsWorld::Impl::TellTrigger(const Event& e, uint64_t version) {
  bool enter = e.kind == EventKind::Enter;
  const uint64_t joinedSoFar = SceneObject::componentChanges();
  auto quietSide = [&](uint32_t s) { return s < slots.size() && slots[s].quietAt == joinedSoFar; };
  // A resting pair falls asleep when no side had anything to hear: every call
  // passed over, each listener having said the stay would change nothing.
  bool restful = e.resting;
  // A stay between two quiet sides calls nothing (the slots outlive their colliders,
  // so this reads no freed memory).
  if (!enter && quietSide(e.a) && quietSide(e.b)) {
    if (e.resting) Sleep(e, version, restful);
    return;
  }
  for (int side = 0; side < 2; ++side) {
    uint8_t bit = side == 0 ? 1 : 2;
    if (!Alive(e.a, e.genA) || !Alive(e.b, e.genB)) {
      restful = false;
      break;
    }
    // Callbacks that switch colliders off take contacts out of the list.
    size_t at = version == contactsVersion ? e.contact : Locate(e.a, e.b);
    if (at == SIZE_MAX) {  // the contact ended during an earlier call
      restful = false;
      break;
    }
    Contact& c = contacts[at];
    if (enter) {
      c.told |= bit;
    } else if (!(c.told & bit)) {
      continue;
    }
    uint32_t self = side == 0 ? e.a : e.b, selfGen = side == 0 ? e.genA : e.genB;
    uint32_t other = side == 0 ? e.b : e.a, otherGen = side == 0 ? e.genB : e.genA;
    if (!enter && slots[self].quietAt == SceneObject::componentChanges()) continue;
    if (enter) {
      Tell(self, selfGen, other, otherGen, Everyone,
           [](Component& comp, Collider2D&, Collider2D& theirs) { comp.OnTriggerEnter2D(theirs); });
      continue;
    }
    const SceneObject* obj = slots[self].object;  // the collider's own, read at its first sync
    const uint64_t components = SceneObject::componentChanges();
    // Quiet when every component has woken and none hears stays.
    bool quiet = true;
    auto hears = [&](Component& comp) {
      if (!comp.hasAwoken() || comp.hearsTriggerStay()) quiet = false;
      if (!comp.hearsTriggerStay()) return false;
      if (!comp.hasAwoken()) {
        restful = false;  // it may hear the next one
        return false;
      }
      // Asked only where the pair could sleep; Tell checked both colliders just now.
      if (restful) {
        TriggerStayListener* listener = ListenerOf(comp);
        if (listener && !listener->WantsTriggerStay(*slots[other].collider)) return false;
      }
      return true;
    };
    // A component still hearing after its call had something to hear (the others
    // only learnt that they ignore stays).
    auto stay = [&restful](Component& comp, Collider2D&, Collider2D& theirs) {
      comp.OnTriggerStay2D(theirs);
      if (comp.hearsTriggerStay()) restful = false;
    };
    bool whole = Tell(self, selfGen, other, otherGen, hears, stay);
    if (!whole) restful = false;
    if (whole && quiet && obj && Alive(self, selfGen)) slots[self].quietAt = components;
  }
  if (e.resting) Sleep(e, version, restful);
}

void PhysicsWorld::Impl::Dispatch() {
  uint64_t version = contactsVersion;
  // Did a slot called in this step or the last one touch a sleeper? (Calls made while
  // this dispatch runs are looked at as they come.)
  sleeperStirred = false;
  size_t kept = 0;
  for (const auto& call : recentCalls) {
    if (call.second + 1 < stepCount) continue;
    recentCalls[kept++] = call;
    if (!sleeperStirred && NextToSleeper(call.first)) sleeperStirred = true;
  }
  recentCalls.resize(kept);
  dispatching = true;
  // Sleeping pairs are told in their place in the list when something woke them since
  // their listeners last answered (events and sleepers both follow the list).
  size_t k = 0;
  auto sleepersBefore = [&](uint32_t place) {
    if (k < sleepers.size() && (stirredAt + 1 < stepCount || !sleeperStirred) && version == contactsVersion &&
        !WorldMoved()) {
      // Nothing next to them was heard or woken since they last answered.
      k = static_cast<size_t>(std::partition_point(sleepers.begin() + static_cast<std::ptrdiff_t>(k), sleepers.end(),
                                                   [place](const Event& s) { return s.contact < place; }) -
                              sleepers.begin());
      return;
    }
    for (; k < sleepers.size() && sleepers[k].contact < place; ++k) {
      const Event s = sleepers[k];
      // Most sleep on: still listed in place, asleep, nothing heard nearby of late.
      if (version == contactsVersion && contacts[s.contact].asleep && calledAt[s.a] + 1 < stepCount &&
          calledAt[s.b] + 1 < stepCount && !WorldMoved())
        continue;
      if (StayDue(s, version)) TellTrigger(s, version);
    }
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const Event e = events[i];
    sleepersBefore(e.contact);
    switch (e.kind) {
      case EventKind::Enter:
      case EventKind::Stay:
        TellTrigger(e, version);
        break;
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
  sleepersBefore(UINT32_MAX);
  dispatching = false;
}

// Tells the ended trigger contacts of a collider that is leaving the world (still
// alive in memory while this runs; `departingLife` says whether it still is).
void PhysicsWorld::Impl::TellDeparted(Collider2D& departing, const std::weak_ptr<const void>& departingLife, const std::vector<PendingExit>& exits, const Scene* silentScene) {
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
      if (comp->hasAwoken()) {
        comp->OnTriggerExit2D(departing);
        Called(x.partner);
      }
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

}  // namespace engine
