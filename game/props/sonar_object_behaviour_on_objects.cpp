#include "game/props/sonar_object_behaviour_on_objects.h"


#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/props/garbage_behaviour.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

bool IsFront(const engine::SceneObject& o) { return Contains(o.name, Constants::NAME_GARBAGE_FRONT); }

// A floor a falling prop lands on. The bus's seat container is tagged a layer only so
// that its seats are saved: a prop resting there would ride away with the bus, out of
// sight, and be saved there; it falls on, and the net under the school brings it back.
bool IsFloor(const engine::SceneObject& o) {
  return o.CompareTag(Constants::TAG_LAYER) && !Contains(o.name, Constants::NAME_PREFIX_BUS_SEAT_CONTAINER);
}

}  // namespace

void SonarObjectBehaviourOnObjects::Start() {
  gameObject()->layer = engine::kLayerIgnoreRaycast;
  engine::SceneObject* parent = gameObject()->parent();
  prop_ = parent ? parent->GetComponent<MovableObjectBehaviour>() : nullptr;
  if (!prop_) engine::Log::Warning("sensor ", gameObject()->Path(), " is not on a prop; it settles nothing");
}

void SonarObjectBehaviourOnObjects::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!prop_) return;
  engine::SceneObject* x = other.gameObject();
  engine::SceneObject* self = prop_->gameObject();
  const bool moving = self->CompareTag(Constants::TAG_OBJECT_MOVING);

  if (x->CompareTag(Constants::TAG_GARBAGE) && moving && !prop_->isPersistent) OverTheBin(*x);
  if (IsFloor(*x) && prop_->isReleased && !prop_->isSettledToHand) prop_->OnSettled(x, ParentType::LAYER);
  if (x->CompareTag(Constants::TAG_OBJECT_UNMOVABLE) && prop_->isReleased && !prop_->isSettledToHand) {
    // A full holder or slot container lets the prop fall on.
    if (auto* fixture = x->GetComponent<UnmovableObjectBehaviour>(); fixture && fixture->TakesObject(*self)) {
      prop_->OnSettled(x, ParentType::UNMOVABLE_OBJECT);
      if (prop_->isSettled) fixture->OnObjectPlaced(self->GetComponent<engine::Collider2D>());
    }
  }
  if (x->CompareTag(Constants::TAG_OBJECT_UNMOVABLE) && self->CompareTag(Constants::TAG_OBJECT_MOVING) &&
      !collidedObject && !prop_->isSettledToHand)
    collidedObject = x;
}

void SonarObjectBehaviourOnObjects::OverTheBin(const engine::SceneObject& trigger) {
  GarbageBehaviour* bin = GarbageBehaviour::Instance;
  if (!bin) return;
  PropsOverTrigger& over = IsFront(trigger) ? bin->transformsInteractingWithGarbageFront : bin->transformsInteractingWithGarbage;
  engine::SceneObject* self = prop_->gameObject();
  if (over.Contains(self)) return;
  over.Add(self);
  bin->StartCoroutine(bin->OpenGarbageCover());
}

void SonarObjectBehaviourOnObjects::OnTriggerStay2D(engine::Collider2D& other) {
  if (!prop_) return;
  engine::SceneObject* x = other.gameObject();
  // Picked up with the sensor already inside the bin (a child beside the bin, turned
  // towards it, holds the prop there): that contact began at rest and had no enter.
  if (x->CompareTag(Constants::TAG_GARBAGE) && prop_->gameObject()->CompareTag(Constants::TAG_OBJECT_MOVING) &&
      !prop_->isReleased && !prop_->isPersistent)
    OverTheBin(*x);
  // Let go on the floor itself (the sensor already inside it when the finger lifts): that
  // contact had its enter while carried, and without this the prop would fall through.
  if (IsFloor(*x) && prop_->isReleased && !prop_->isSettledToHand && !prop_->isDeleted) {
    prop_->OnSettled(x, ParentType::LAYER);
    return;
  }
  if (x->CompareTag(Constants::TAG_OBJECT_UNMOVABLE) && prop_->gameObject()->CompareTag(Constants::TAG_OBJECT_MOVING) &&
      !prop_->isSettledToHand)
    collidedObject = x;
}

bool SonarObjectBehaviourOnObjects::WantsTriggerStay(const engine::Collider2D&) {
  if (!prop_) return !hasStarted();
  return prop_->isReleased || prop_->gameObject()->CompareTag(Constants::TAG_OBJECT_MOVING);
}

void SonarObjectBehaviourOnObjects::OnTriggerExit2D(engine::Collider2D& other) {
  if (!prop_) return;
  engine::SceneObject* x = other.gameObject();
  engine::SceneObject* self = prop_->gameObject();
  const bool moving = self->CompareTag(Constants::TAG_OBJECT_MOVING);

  if (x->CompareTag(Constants::TAG_GARBAGE) && (moving || self->CompareTag(Constants::TAG_OBJECT_MOVABLE)) &&
      !prop_->isPersistent) {
    if (GarbageBehaviour* bin = GarbageBehaviour::Instance) {
      if (!IsFront(*x)) {
        bin->transformsInteractingWithGarbage.Remove(self);
        bin->DestructObjectAndCloseGarbageCover(self);
      } else {
        bin->transformsInteractingWithGarbageFront.Remove(self);
        if (gameObject()->activeInHierarchy()) bin->StartCoroutine(bin->CloseGarbageCover(false));
      }
    }
  }
  if (x->CompareTag(Constants::TAG_OBJECT_UNMOVABLE) && moving && collidedObject && !prop_->isSettledToHand)
    collidedObject = nullptr;
}

}  // namespace game
