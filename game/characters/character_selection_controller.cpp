#include "game/characters/character_selection_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "game/helpers/constants.h"
#include "game/world/section_controller.h"

namespace game {

void CharacterSelectionController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second character selection controller \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
}

void CharacterSelectionController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CharacterSelectionController::Start() {
  if (schoolBus) busDefaultPosition = schoolBus->localPosition();
  mainCamera = engine::Camera::main();
}

void CharacterSelectionController::SetSeatContainerParentToSaveProcess(engine::SceneObject* newParent) {
  if (!busSeatContainer || !newParent) {
    engine::Log::Warning("the bus seat container cannot move: ", busSeatContainer ? "no new parent" : "no seat container",
                         " is set");
    return;
  }
  busSeatContainer->SetParent(newParent, true);
  if (!newParent->CompareTag(Constants::TAG_SECTION)) return;
  auto* section = newParent->GetComponent<SectionController>();
  if (!section) {
    engine::Log::Warning("section \"", newParent->Path(), "\" has no SectionController; the bus seats are not saved");
    return;
  }
  auto& layers = section->sectionLayersList;
  // Once per scene: a second call must not make the seats a layer twice.
  if (std::find(layers.begin(), layers.end(), busSeatContainer) == layers.end()) layers.push_back(busSeatContainer);
}

void CharacterSelectionController::SetAllCharacterScaleSettlesOnSeat() {
  if (!busSeatContainer) return;
  for (const auto& seat : busSeatContainer->children())
    if (seat->childCount() > 0) seat->GetChild(0)->SetLocalScale(Constants::CHARACTER_INTO_BUS_SCALE);
}

}  // namespace game
