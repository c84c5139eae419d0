#pragma once
// A section: one room of the row, tagged "TAG_SECTION". Knows its layers and
// passes registration and restore on to them.

#include <vector>

#include "engine/core/component.h"

namespace engine {
class SceneObject;
}

namespace game {

class SectionController : public engine::ComponentBase<SectionController> {
 public:
  static constexpr const char* kTypeName = "SectionController";

  // The section's layers in order, set in the scene (each tagged "TAG_LAYER"
  // with a LayerController). At start-up the bus seat container is appended to
  // the first section's list.
  std::vector<engine::SceneObject*> sectionLayersList;

  // Appends a first record of every prop, fixture and character under each
  // layer (the layer first, depth first, inactive ones too) that has none in the
  // container's lists yet.
  void SaveAllObjectsOnFirstSetUp();
  // Restores each layer in list order.
  void DelegateChangedPositionAndParentChangesToLayersOnStart();
};

}  // namespace game
