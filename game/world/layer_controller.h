#pragma once
// A layer of a section: the floor props and characters hang under. Tagged
// "TAG_LAYER". At start-up it puts every object under it back at its saved
// parent and place.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "game/models/character_model.h"
#include "game/models/movable_model.h"

namespace game {

class LayerController : public engine::ComponentBase<LayerController> {
 public:
  static constexpr const char* kTypeName = "LayerController";

  // The container's record lists (the same lists, not copies); set by the restore.
  std::vector<MovableModel>* savedMovableObjectModelsListInsideLayer = nullptr;
  std::vector<CharacterModel>* savedCharacterObjectModelsListInsideLayer = nullptr;

  // "P_S": the parent's sibling index and the layer's own; formed the first time, then kept.
  const std::string& GenerateLayerId();

  // Restores the characters, then the props, found under this layer now (the
  // layer included, depth first, inactive ones too) from the container's
  // records and maps. Needs SectionsContainerController::Instance; without it
  // nothing happens (logged). An object whose record names a parent that is in
  // no map, or that lost its identity to an earlier object, is left where the
  // scene put it (logged).
  void SetChangedPositionAndParentOnStart();

 private:
  std::string layerId;  // kept identity; formed while empty or white space
};

}  // namespace game
