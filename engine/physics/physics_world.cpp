// The world: colliders and bodies joining and leaving, one step in its order (body
// motion, collider sync, broad phase, contact tracking, push-out, dispatch), layers,
// scene unloading and counts. The parts: physics_world_impl.h.

#include "engine/physics/physics_world_impl.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

// The newest world; each world remembers the one before it in previous_, which its destructor puts
// back.
PhysicsWorld* gCurrent = nullptr;

}  // namespace

void PhysicsWorld::Impl::NoteBody(const Rigidbody2D& b) {
  if (bodiesChanged) return;
  // A body without an object, or one too many, cannot be tracked singly, so the list gives way to
  // the flag that makes every collider look for its body again.
  if (!b.gameObject() || bodyObjects.size() >= kMaxBodyObjects) {
    bodiesChanged = true;
    bodyObjects.clear();
    return;
  }
  bodyObjects.push_back(b.gameObject());
}

void PhysicsWorld::Impl::FreeSlot(uint32_t idx) {
  Unobserve(idx);
  Slot& s = slots[idx];
  if (s.proxy != b2_nullNode) tree.DestroyProxy(s.proxy);
  s.proxy = b2_nullNode;
  // Contacts remember the sum of their sides' boxMoves, so this bump makes that remembered value
  // stop matching.
  ++s.boxMoves;
  ++s.epoch;  // a collider that takes the slot starts with nothing proven
  s.collider = nullptr;
  s.body = nullptr;
  ++s.gen;
  freeSlots.push_back(idx);
}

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
  for (Slot& s : impl_->slots) {
    if (!s.collider) continue;
    SceneObject* o = s.collider->gameObject();
    // Another world may have become the object's observer since, and its registration must stay.
    if (o && o->transformObserver() == impl_.get()) o->SetTransformObserver(nullptr);
    // Cutting the link keeps the collider from reaching back into a world that is gone.
    s.collider->link_.Reset();
  }
  for (Rigidbody2D* b : impl_->bodies) b->link_.Reset();
  runtime_.RemoveSystem(this);
  if (gCurrent == this) gCurrent = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

void PhysicsWorld::Register(Collider2D& c) {
  if (c.link_.world == this) return;
  // A collider belongs to one world at a time, so joining here first leaves the other one.
  if (c.link_.world) c.link_.world->Unregister(c);
  Impl& w = *impl_;
  uint32_t idx;
  if (!w.freeSlots.empty()) {
    // A reused slot keeps its gen, epoch and boxMoves counts; resetting them could make old
    // references match the new collider.
    idx = w.freeSlots.back();
    w.freeSlots.pop_back();
  } else {
    idx = static_cast<uint32_t>(w.slots.size());
    w.slots.emplace_back();
  }
  // The reference is taken only now because emplace_back may have moved every slot.
  Slot& s = w.slots[idx];
  s.collider = &c;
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
  s.quietAt = UINT64_MAX;
  if (w.calledAt.size() < w.slots.size()) w.calledAt.resize(w.slots.size(), 0);
  // Calls heard by the slot's former collider must not count for the new one.
  w.calledAt[idx] = 0;
  s.sharedObject = false;
  int onObject = 0;
  for (const auto& comp : c.gameObject()->components()) onObject += dynamic_cast<const Collider2D*>(comp.get()) ? 1 : 0;
  if (onObject > 1) {
    // The new collider is already in its slot, so this pass marks it together with its siblings.
    for (Slot& t : w.slots)
      if (t.collider && t.collider->gameObject() == c.gameObject()) t.sharedObject = true;
  }
  w.SetMoved(s);
  // Requery does nothing while the flag is set, so one left by the slot's former collider is
  // cleared first to get the slot listed.
  s.requery = false;
  w.Requery(s);
  s.warned = false;
  c.link_.world = this;
  c.link_.index = idx;
  // Placing the collider at once lets queries find it before the next step.
  w.Sync(idx, false);
  w.Observe(idx);
  w.joined.emplace_back(idx, s.gen);
}

void PhysicsWorld::Unregister(Collider2D& c, bool tell) {
  if (c.link_.world != this) return;
  Impl& w = *impl_;
  uint32_t idx = c.link_.index;
  // Contacts refer to slots by index, so they are taken out before the slot is freed. The partners
  // are told last, when list, slot and link all agree that the collider has left, because their
  // callbacks may change the world again.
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
  // Written as a negation so that NaN is refused along with zero and negative steps; infinity
  // fails the second test.
  if (!(dt > 0) || !Finite(dt)) return;
  Impl& w = *impl_;
  if (w.stepping) {
    Log::Warning("a physics step was asked for from inside a contact call; skipped");
    return;
  }
  w.stepping = true;
  ++w.stepCount;
  w.Integrate(gravity, dt);
  // Follows the body motion so that colliders pick up the positions it has just written.
  w.SyncAll();
  // Everything was just placed, so this frame's first query need not do it again.
  w.syncBeforeQuery = false;
  w.FindNewPairs();
  w.UpdateContacts();
  w.Respond();
  // Contact calls come last, after the push-out, so components see the final positions and cannot
  // disturb the passes before.
  w.Dispatch();
  w.stepping = false;
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

void PhysicsWorld::WakeTriggerStays(const SceneObject& root) { impl_->WakeUnder(root); }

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
  // Contacts that stay are moved down in place, which keeps the list sorted.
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
    w.partedCount -= c.parted;
    // Exactly one side is leaving with the scene. When both are, nobody is left to tell.
    if (c.touching && c.trigger && inA != inB) {
      uint32_t departing = inA ? c.a : c.b, partner = inA ? c.b : c.a;
      // Only the surviving side's bit of told is kept (1 for a, 2 for b). With told 3 and a
      // leaving, 2 remains and b hears the exit; a survivor that never heard the begin gets 0.
      told.push_back({w.slots[departing].collider, w.slots[departing].collider->lifeToken(),
                      {partner, w.slots[partner].gen, inA, static_cast<uint8_t>(c.told & (inA ? 2 : 1))}});
    }
  }
  if (keep != w.contacts.size()) {
    w.contacts.resize(keep);
    // Places in the list have shifted: the new version shows this to code holding one, and the
    // lists built from places are made again.
    ++w.contactsVersion;
    w.staysValid = w.indexValid = false;
  }
  // The calls wait until the list is whole again, since they may change it. One call may destroy a
  // collider still waiting here, which its life token reveals.
  for (const Departure& d : told)
    if (!d.life.expired()) w.TellDeparted(*d.collider, d.life, {d.exit}, &scene);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
    Log::Warning("IgnoreLayerCollision: layers ", layerA, " and ", layerB, " are not both in 0..31; nothing changes");
    return;
  }
  auto& m = impl_->solidMask;
  // Both rows are changed so that a lookup gives the same answer either way round: ignoring layers
  // 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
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
  // A set bit means the layers collide, hence the negation.
  return !((impl_->solidMask[static_cast<size_t>(layerA)] >> layerB) & 1u);
}

int PhysicsWorld::colliderCount() const {
  // Freed slots stay in the vector for reuse, so they are subtracted.
  return static_cast<int>(impl_->slots.size() - impl_->freeSlots.size());
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

int PhysicsWorld::touchingCount() const {
  int n = 0;
  for (const Contact& c : impl_->contacts) n += c.touching ? 1 : 0;
  return n;
}

}  // namespace engine
