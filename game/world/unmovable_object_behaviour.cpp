#include "game/world/unmovable_object_behaviour.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/characters/music_seat_controller.h"
#include "game/saved/identity.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

void UnmovableObjectBehaviour::Start() {
  if (!gameObject()->CompareTag(Constants::TAG_OBJECT_TOUCHABLE)) gameObject()->layer = engine::kLayerIgnoreRaycast;
}

const std::string& UnmovableObjectBehaviour::GenerateUnmovableObjectId() {
  if (IsNullOrWhiteSpace(unmovableObjectId)) unmovableObjectId = FormObjectId(*gameObject());
  return unmovableObjectId;
}

UnmovableModel UnmovableObjectBehaviour::GenerateUnmovableModelOnFirstSetUp() {
  UnmovableModel m;
  m.Id = GenerateUnmovableObjectId();
  m.Name = gameObject()->name;
  m.DefaultPosition = gameObject()->localPosition();
  m.Type = unmovableObjectType;
  return m;
}

void UnmovableObjectBehaviour::SortChildren() {
  struct Entry {
    engine::SceneObject* object;
    float bottom;
  };
  std::vector<Entry> props;
  for (const auto& child : gameObject()->children()) {
    if (!child->activeSelf()) continue;
    auto* prop = child->GetComponent<MovableObjectBehaviour>();
    if (!prop || prop->movementType != MovementType::UNLIMITED) continue;
    // A freely standing prop has a first child with a collider; one without is
    // content we cannot sort, so it keeps its place at the end.
    engine::Collider2D* collider = child->childCount() > 0 ? child->GetChild(0)->GetComponent<engine::Collider2D>() : nullptr;
    if (!collider) {
      engine::Log::Warning("SortChildren: \"", child->Path(), "\" has no first child with a collider; left unsorted");
      continue;
    }
    const auto b = collider->bounds();
    props.push_back({child.get(), b.center.y - b.extents.y});
  }
  // Stable, so equal edges keep their order and a second sort changes nothing.
  std::stable_sort(props.begin(), props.end(), [](const Entry& a, const Entry& b) { return a.bottom > b.bottom; });
  for (size_t i = 0; i < props.size(); ++i) props[i].object->SetSiblingIndex(static_cast<int>(i));
  if (!props.empty())
    engine::Log::Debug("SortChildren: ", props.size(), " props on \"", gameObject()->Path(), "\" in front-to-back order");
}

namespace {

// The drum set's scene object, whose animator shows a drummer at the drum seat.
constexpr std::string_view kDrumSetName = "Bateri";

// The bottom edge of the collider on the object's first child; none when the
// object has no first child or it has no collider.
std::optional<float> FirstChildBottom(const engine::SceneObject& o) {
  if (o.childCount() == 0) return std::nullopt;
  const auto* c = o.GetChild(0)->GetComponent<engine::Collider2D>();
  if (!c) return std::nullopt;
  const auto b = c->bounds();
  return b.center.y - b.extents.y;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::string NameOf(const engine::Collider2D* c) {
  return c && c->gameObject() ? c->gameObject()->name : std::string("(nothing)");
}

// A slot holds nothing that shows: a prop thrown away from it hangs there hidden after a
// restart, and would keep the slot taken for good.
bool IsFreeSlot(const engine::SceneObject& slot) {
  for (const auto& child : slot.children())
    if (child->activeSelf()) return false;
  return true;
}

}  // namespace

LimitedMovementStruct UnmovableObjectBehaviour::GetLimitedMovementStructForGivenTransform(
    const engine::SceneObject* mTransform) const {
  for (const LimitedMovementStruct& e : limitedMovementObjectsAvaliablePositionArray)
    if (e.Transform && e.Transform == mTransform) return e;
  return {};
}

void UnmovableObjectBehaviour::SetLimitedMovementStructAvailability(const LimitedMovementStruct& mStruct,
                                                                     bool hasObject) {
  if (!mStruct.Transform) return;
  for (LimitedMovementStruct& e : limitedMovementObjectsAvaliablePositionArray) {
    if (e.Transform == mStruct.Transform) {
      e.isSettled = hasObject;
      return;
    }
  }
}

bool UnmovableObjectBehaviour::IsLimitedMovementSlotAvailable(const engine::SceneObject* transform,
                                                              engine::Vector3 position) const {
  for (const LimitedMovementStruct& e : limitedMovementObjectsAvaliablePositionArray) {
    if (!e.Transform || e.Transform == transform) continue;
    if (Distance(e.Transform->localPosition(), position) < Constants::MAXIMUM_DISTANCE_TO_MOVE_LIMITED_POSITION)
      return false;
  }
  return true;
}

engine::SceneObject* UnmovableObjectBehaviour::ReturnAvailableSlot(engine::Vector3 mPosition) const {
  engine::SceneObject* kept = nullptr;
  float keptDistance = 0;
  for (const auto& slot : gameObject()->children()) {
    if (!IsFreeSlot(*slot)) continue;
    const float d = Distance(slot->position(), mPosition);
    // `<=`: of two slots at the same distance the later one wins.
    if (!kept || d <= keptDistance) {
      kept = slot.get();
      keptDistance = d;
    }
  }
  if (!kept) engine::Log::Debug("ReturnAvailableSlot: no free slot in \"", gameObject()->Path(), "\"");
  return kept;
}

bool UnmovableObjectBehaviour::HasAvailableSlot() const {
  for (const auto& slot : gameObject()->children())
    if (IsFreeSlot(*slot)) return true;
  return false;
}

bool UnmovableObjectBehaviour::TakesObject(const engine::SceneObject& prop) const {
  switch (unmovableObjectType) {
    case UnmovableObjectType::SURFACE: return true;
    case UnmovableObjectType::OBJECT_HOLDER:
      // A second prop would slide onto the first and hide it.
      for (const auto& child : gameObject()->children())
        if (child.get() != &prop && child->activeInHierarchy() && child->GetComponent<MovableObjectBehaviour>())
          return false;
      return true;
    case UnmovableObjectType::MULTIPLE_SLOT_CONTAINER: {
      const auto* m = prop.GetComponent<MovableObjectBehaviour>();
      return m && m->movableObjectType == MovableObjectType::MULTI_POSITIONABLE && HasAvailableSlot();
    }
    default: return false;
  }
}

void UnmovableObjectBehaviour::OnObjectPlaced(engine::Collider2D* otherObjectCollider) {
  engine::SceneObject* prop = otherObjectCollider ? otherObjectCollider->gameObject() : nullptr;
  engine::Log::Debug("OnObjectPlaced: \"", NameOf(otherObjectCollider), "\" on \"", gameObject()->name, "\"");
  // A prop that went into a slot is not our child: there is nothing to order here.
  if (!prop || prop->parent() != gameObject()) return;
  const std::optional<float> own = FirstChildBottom(*prop);
  if (!own) {
    engine::Log::Warning("OnObjectPlaced: \"", prop->Path(), "\" has no first child with a collider; it stays last");
    return;
  }
  struct Entry {
    engine::SceneObject* object;
    float bottom;
  };
  std::vector<Entry> list;
  for (const auto& child : gameObject()->children()) {
    if (!child->activeSelf()) continue;
    if (auto b = FirstChildBottom(*child)) list.push_back({child.get(), *b});
  }
  if (list.empty()) return;
  if (*own > list.front().bottom) {
    prop->SetAsFirstSibling();
    return;
  }
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (*own < list[i].bottom && *own > list[i + 1].bottom) {
      // Just before the lower neighbour: its place among all the children, not in the list,
      // since children without a sensor (a pencil box on a table) are not in the list.
      prop->SetSiblingIndex(list[i + 1].object->GetSiblingIndex());
      return;
    }
  }
}

void UnmovableObjectBehaviour::OnObjectRemoved(engine::Collider2D* /*otherObjectCollider*/) {}

void UnmovableObjectBehaviour::OnCharacterPlaced(engine::Collider2D* otherObjectCollider) {
  engine::Log::Debug("OnCharacterPlaced: \"", NameOf(otherObjectCollider), "\" on \"", gameObject()->name, "\"");
  const std::string& name = gameObject()->name;
  if (name == Constants::NAME_PREFIX_BALANCE_BOARD || name == Constants::NAME_PREFIX_SLIDES_BACK_LAYER ||
      name == Constants::NAME_PREFIX_SEESAW_SLOT)
    return;
  isHolderAvailable = false;
  SetMusicSeatInstrumentState(false, otherObjectCollider ? otherObjectCollider->gameObject() : nullptr);
}

void UnmovableObjectBehaviour::OnCharacterRemoved(engine::Collider2D* otherObjectCollider) {
  const std::string& name = gameObject()->name;
  engine::Log::Debug("OnCharacterRemoved: \"", NameOf(otherObjectCollider), "\" from \"", name, "\"");
  // A swing is freed by the ride once it has come to rest.
  if (name != Constants::NAME_PREFIX_SWING_CORD) isHolderAvailable = true;
  SetMusicSeatInstrumentState(true, otherObjectCollider ? otherObjectCollider->gameObject() : nullptr);
  if (name == Constants::NAME_SEAT_BATERI) ResetDrumSettledFlag();
}

void UnmovableObjectBehaviour::SetMusicSeatInstrumentState(bool setState, engine::SceneObject* character) {
  if (auto* seat = gameObject()->GetComponent<MusicSeatController>()) seat->SetInstrumentState(setState, character);
}

void UnmovableObjectBehaviour::ResetDrumSettledFlag() {
  engine::Scene* scene = gameObject()->scene();
  engine::SceneObject* drum = scene ? scene->FindByName(kDrumSetName) : nullptr;
  auto* animator = drum ? drum->GetComponent<engine::Animator>() : nullptr;
  if (!animator) {
    engine::Log::Debug("\"", gameObject()->name, "\": no animated \"", kDrumSetName, "\" to tell the drummer left");
    return;
  }
  animator->SetBool(Constants::BOOL_IS_SETTLED_TO_HOLDER, false);
}

}  // namespace game
