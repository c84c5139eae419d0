#include "game/world/unmovable_object_behaviour.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "game/helpers/identity.h"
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

// --- the drag loop's calls (not built yet) ---

engine::SceneObject* UnmovableObjectBehaviour::ReturnAvailableSlot(engine::Vector3 /*mPosition*/) { return nullptr; }
void UnmovableObjectBehaviour::OnObjectPlaced(engine::Collider2D* /*otherObjectCollider*/) {}

}  // namespace game
