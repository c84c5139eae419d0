/*
 * Walks the layers of one section twice during start-up, on calls from the sections container:
 * first to add missing records, then to let each layer restore its objects. Both passes work on
 * the container's shared lists and maps, reached through its Instance. The maps must be filled
 * before the first pass, because an object that is not found there under its own identity gets no
 * record.
 */
#include "game/world/section_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/constants.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/layer_controller.h"
#include "game/world/scene_walk.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

// The object owns its identity in the map: a later object with the same identity
// was refused there and takes no record of its own.
bool OwnsIdentity(const ObjectMap& map, const std::string& id, const engine::SceneObject* object) {
  // Find gives null for an unknown identity, which never equals a real object, so an object
  // missing from the map is treated like a refused duplicate.
  return map.Find(id) == object;
}

// A record without an Id matches nothing and is passed over. The scan is linear and runs once for
// each object that owns its identity, so its cost grows with objects times records.
template <typename Model> bool HasRecord(const std::vector<Model>& list, const std::string& id) {
  for (const Model& m : list)
    if (m.Id && *m.Id == id) return true;
  return false;
}

// The object owns its identity and has no record yet.
template <typename Model>
bool NeedsRecord(const ObjectMap& map, const std::vector<Model>& list, const std::string& id, const engine::SceneObject* o) {
  return OwnsIdentity(map, id, o) && !HasRecord(list, id);
}

// Returns null after logging, which makes the caller skip this one object while the walk goes on.
// The component type must have a kTypeName for the message.
template <typename C> C* Require(engine::SceneObject& o, std::string_view what) {
  C* c = o.GetComponent<C>();
  if (!c) engine::Log::Warning("registration: ", what, " \"", o.Path(), "\" has no ", C::kTypeName, "; no record made");
  return c;
}

}  // namespace

void SectionController::SaveAllObjectsOnFirstSetUp() {
  SectionsContainerController* container = SectionsContainerController::Instance;
  if (!container) {
    engine::Log::Error("registration of section \"", gameObject()->Path(), "\": no sections container");
    return;
  }
  for (engine::SceneObject* layer : sectionLayersList) {
    if (!layer) {
      engine::Log::Warning("section \"", gameObject()->Path(), "\" lists an empty layer; skipped");
      continue;
    }
    // The whole tree is collected before the first record is made. The tag then picks the kind,
    // and with it the map and the list, so an object with none of the three tags is passed over
    // silently.
    for (engine::SceneObject* o : CollectTree(*layer)) {
      if (o->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
        // The record is built only after NeedsRecord agrees. An object that already has one keeps
        // it, and with it the place it was last saved at.
        if (auto* prop = Require<MovableObjectBehaviour>(*o, "prop"))
          if (NeedsRecord(container->movableObjectsDictionary, container->savedMovableObjectModelsList,
                          prop->GenerateMovableObjectId(), o))
            container->savedMovableObjectModelsList.push_back(prop->GenerateMovableModelOnFirstSetUp());
      } else if (o->CompareTag(Constants::TAG_OBJECT_UNMOVABLE)) {
        if (auto* fixture = Require<UnmovableObjectBehaviour>(*o, "fixture"))
          if (NeedsRecord(container->unmovableObjectsDictionary, container->savedUnmovableObjectModelsList,
                          fixture->GenerateUnmovableObjectId(), o))
            container->savedUnmovableObjectModelsList.push_back(fixture->GenerateUnmovableModelOnFirstSetUp());
      } else if (o->CompareTag(Constants::TAG_OBJECT_CHARACTER)) {
        if (auto* character = Require<CharacterBehaviour>(*o, "character"))
          if (NeedsRecord(container->characterObjectsDictionary, container->savedCharacterObjectModelsList,
                          character->GenerateCharacterObjectId(), o))
            container->savedCharacterObjectModelsList.push_back(character->GenerateCharacterModelOnFirstSetUp());
      }
    }
  }
}

void SectionController::DelegateChangedPositionAndParentChangesToLayersOnStart() {
  for (engine::SceneObject* layer : sectionLayersList) {
    // A null entry and a layer object without the component both end up as a null controller.
    // Either is logged and skipped, so one bad entry does not keep the later layers from being
    // restored.
    auto* controller = layer ? layer->GetComponent<LayerController>() : nullptr;
    if (!controller) {
      engine::Log::Warning("section \"", gameObject()->Path(), "\": layer \"", layer ? layer->Path() : "(none)",
                           "\" has no LayerController; not restored");
      continue;
    }
    controller->SetChangedPositionAndParentOnStart();
  }
}

}  // namespace game
