#include "game/world/sections_container_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/storage/pref_store.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_selection_controller.h"
#include "game/helpers/constants.h"
#include "game/helpers/custom_json_converter.h"
#include "game/helpers/player_prefs_utils.h"
#include "game/helpers/start_order.h"
#include "game/props/movable_object_behaviour.h"
#include "game/world/layer_controller.h"
#include "game/world/light_behaviour.h"
#include "game/world/scene_walk.h"
#include "game/world/section_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

// The aspect ratio the row was laid out for: one section fills such a screen.
constexpr float kLayoutAspect = 1.333984375f;

// Reads one record list. Readable text is parsed once here; unreadable text
// goes through PlayerPrefsUtils, which keeps it aside and logs it.
template <typename T>
std::vector<T> ReadList(std::string_view key, std::vector<T> (*viaUtils)(), bool& unreadable) {
  const std::string text = engine::PlayerPrefs::GetString(std::string(key));
  JsonRead<std::vector<T>> read = CustomJsonConverter::Read<std::vector<T>>(text);
  if (read.value) return std::move(*read.value);
  if (!read.unreadable()) return {};
  unreadable = true;
  return viaUtils();
}

void DuplicateIdentity(std::string_view kind, const std::string& id, const engine::SceneObject& kept,
                       const engine::SceneObject& dropped) {
  engine::Log::Warning("two ", kind, " have the identity \"", id, "\": \"", kept.Path(), "\" keeps it; \"",
                       dropped.Path(), "\" is neither saved nor restored");
}

}  // namespace

int SectionsContainerController::StartPriority() const { return StartOrder::kSectionsContainer; }

void SectionsContainerController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second sections container \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
}

void SectionsContainerController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void SectionsContainerController::Start() {
  StartCoroutine(SetLightStatesOnStart());
  AlignSectionContainerToLeftOfScreen();

  CharacterSelectionController* selection = CharacterSelectionController::Instance;
  engine::SceneObject* firstSection = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
  if (!selection)
    engine::Log::Warning("no character selection controller: the bus seats take no part in saving");
  else if (firstSection)
    selection->SetSeatContainerParentToSaveProcess(firstSection);

  FillObjectLists();
  GenerateSectionListsAndLayersDictionary();
  SaveAllObjectsIntoObjectsListOnFirstSetUp();
  DelegateChangedPositionAndParentChangesToSectionsOnStart();

  if (selection) {
    selection->SetSeatContainerParentToSaveProcess(selection->schoolBus);
    selection->SetAllCharacterScaleSettlesOnSeat();
  }
}

void SectionsContainerController::AlignSectionContainerToLeftOfScreen() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Warning("no main camera: the row of sections is not lined up with the screen");
    return;
  }
  // Moving the world position directly is the same as detaching, moving and
  // attaching again, and keeps the container's place among its siblings.
  engine::SceneObject* self = gameObject();
  const float h = camera->orthographicSize;
  const float a = camera->aspect();
  engine::Vector3 p = self->position();
  p.x -= std::fabs(h * kLayoutAspect - a * h);
  self->SetPosition(p);
}

void SectionsContainerController::FillObjectLists() {
  bool unreadable = false;
  savedMovableObjectModelsList =
      ReadList<MovableModel>(PrefKeys::MOVABLE_OBJECTS, &PlayerPrefsUtils::MOVABLE_OBJECTS, unreadable);
  savedUnmovableObjectModelsList =
      ReadList<UnmovableModel>(PrefKeys::UNMOVABLE_OBJECTS, &PlayerPrefsUtils::UNMOVABLE_OBJECTS, unreadable);
  savedCharacterObjectModelsList =
      ReadList<CharacterModel>(PrefKeys::CHARACTER_OBJECTS, &PlayerPrefsUtils::CHARACTER_OBJECTS, unreadable);
  unreadableListAtStart_ = unreadable;
}

void SectionsContainerController::GenerateSectionListsAndLayersDictionary() {
  for (engine::SceneObject* o : CollectTree(*gameObject())) {
    if (o->CompareTag(Constants::TAG_LAYER)) {
      auto* layer = o->GetComponent<LayerController>();
      if (!layer) {
        engine::Log::Warning("layer \"", o->Path(), "\" has no LayerController; it takes no part in saving");
        continue;
      }
      const std::string& id = layer->GenerateLayerId();
      if (!layersDictionary.TryAdd(id, o)) DuplicateIdentity("layers", id, *layersDictionary.Find(id), *o);
    } else if (o->CompareTag(Constants::TAG_OBJECT_MOVABLE)) {
      auto* prop = o->GetComponent<MovableObjectBehaviour>();
      if (!prop) {
        engine::Log::Warning("prop \"", o->Path(), "\" has no MovableObjectBehaviour; it takes no part in saving");
        continue;
      }
      const std::string& id = prop->GenerateMovableObjectId();
      if (!movableObjectsDictionary.TryAdd(id, o)) DuplicateIdentity("props", id, *movableObjectsDictionary.Find(id), *o);
    } else if (o->CompareTag(Constants::TAG_OBJECT_UNMOVABLE)) {
      auto* fixture = o->GetComponent<UnmovableObjectBehaviour>();
      if (!fixture) {
        engine::Log::Warning("fixture \"", o->Path(), "\" has no UnmovableObjectBehaviour; it takes no part in saving");
        continue;
      }
      const std::string& id = fixture->GenerateUnmovableObjectId();
      if (!unmovableObjectsDictionary.TryAdd(id, o))
        DuplicateIdentity("fixtures", id, *unmovableObjectsDictionary.Find(id), *o);
    } else if (o->CompareTag(Constants::TAG_OBJECT_CHARACTER)) {
      auto* character = o->GetComponent<CharacterBehaviour>();
      if (!character) {
        engine::Log::Warning("character \"", o->Path(), "\" has no CharacterBehaviour; it takes no part in saving");
        continue;
      }
      const std::string& id = character->GenerateCharacterObjectId();
      if (!characterObjectsDictionary.TryAdd(id, o))
        DuplicateIdentity("characters", id, *characterObjectsDictionary.Find(id), *o);
    }
  }
}

void SectionsContainerController::SaveAllObjectsIntoObjectsListOnFirstSetUp() {
  registeredOnThisStart_ = false;
  if (PlayerPrefsUtils::IS_ALL_OBJECTS_SAVED_TO_LIST() && !unreadableListAtStart_) return;

  // After an unreadable list only the lists that could not be read are made
  // afresh from the scene as built; what was read keeps the child's places.
  const bool partial = PlayerPrefsUtils::IS_ALL_OBJECTS_SAVED_TO_LIST();
  std::vector<MovableModel> keptMovable;
  std::vector<UnmovableModel> keptUnmovable;
  std::vector<CharacterModel> keptCharacters;
  if (partial) {
    engine::Log::Info("a saved record list could not be read: the world as built is registered again for it");
    keptMovable = std::move(savedMovableObjectModelsList);
    keptUnmovable = std::move(savedUnmovableObjectModelsList);
    keptCharacters = std::move(savedCharacterObjectModelsList);
  }
  savedMovableObjectModelsList.clear();
  savedUnmovableObjectModelsList.clear();
  savedCharacterObjectModelsList.clear();

  for (size_t i = 0; i + 1 < sectionsTransformList.size(); ++i) {
    engine::SceneObject* section = sectionsTransformList[i];
    auto* controller = section ? section->GetComponent<SectionController>() : nullptr;
    if (!controller) {
      engine::Log::Warning("section ", i, " of the row has no SectionController; nothing of it is registered");
      continue;
    }
    controller->SaveAllObjectsOnFirstSetUp();
  }
  // A readable list that held records stays as it was read.
  if (partial) {
    if (!keptMovable.empty()) savedMovableObjectModelsList = std::move(keptMovable);
    if (!keptUnmovable.empty()) savedUnmovableObjectModelsList = std::move(keptUnmovable);
    if (!keptCharacters.empty()) savedCharacterObjectModelsList = std::move(keptCharacters);
  }
  registeredOnThisStart_ = true;
  PlayerPrefsUtils::SetIS_ALL_OBJECTS_SAVED_TO_LIST(true);
  PlayerPrefsUtils::SetMOVABLE_OBJECTS(savedMovableObjectModelsList);
  PlayerPrefsUtils::SetUNMOVABLE_OBJECTS(savedUnmovableObjectModelsList);
  PlayerPrefsUtils::SetCHARACTER_OBJECTS(savedCharacterObjectModelsList);
}

void SectionsContainerController::DelegateChangedPositionAndParentChangesToSectionsOnStart() {
  for (size_t i = 0; i + 1 < sectionsTransformList.size(); ++i) {
    engine::SceneObject* section = sectionsTransformList[i];
    auto* controller = section ? section->GetComponent<SectionController>() : nullptr;
    if (!controller) {
      engine::Log::Warning("section ", i, " of the row has no SectionController; nothing of it is restored");
      continue;
    }
    controller->DelegateChangedPositionAndParentChangesToLayersOnStart();
  }
  StartCoroutine(WaitSetCharacterAnimations());
}

engine::Routine SectionsContainerController::SetLightStatesOnStart() {
  co_await engine::WaitSeconds(0.1);
  lightStates = PlayerPrefsUtils::LIGHT_STATES();
  if (lightStates.empty()) {
    for (engine::SceneObject* o : lightTransformList)
      if (auto* light = o ? o->GetComponent<LightBehaviour>() : nullptr) lightStates.emplace(light->GetId(), false);
    PlayerPrefsUtils::SetLIGHT_STATES(lightStates);
  }
  for (engine::SceneObject* o : lightTransformList) {
    auto* light = o ? o->GetComponent<LightBehaviour>() : nullptr;
    if (!light) continue;
    auto it = lightStates.find(light->GetId());
    if (it != lightStates.end()) light->SetLightState(it->second, false);
  }
}

engine::Routine SectionsContainerController::WaitSetCharacterAnimations() {
  co_await engine::WaitSeconds(0.1);
  SetCharacterAnimationsOnStart();
  SortUnmovableObjects();
}

void SectionsContainerController::SetCharacterAnimationsOnStart() {
  for (const auto& [id, o] : characterObjectsDictionary)
    if (o && o->activeSelf())
      if (auto* character = o->GetComponent<CharacterBehaviour>()) character->SetAnimationOnStart();
}

void SectionsContainerController::SortUnmovableObjects() {
  for (const auto& [id, o] : unmovableObjectsDictionary) {
    if (!o || !o->activeSelf()) continue;
    auto* fixture = o->GetComponent<UnmovableObjectBehaviour>();
    if (fixture && fixture->unmovableObjectType == UnmovableObjectType::SURFACE) fixture->SortChildren();
  }
}

void SectionsContainerController::ClearAllocatedMemory() {
  layersDictionary.clear();
  sectionsTransformList.clear();
  movableObjectsDictionary.clear();
}

void SectionsContainerController::UpdateLightState(const std::string& id, bool state) {
  lightStates[id] = state;
  PlayerPrefsUtils::SetLIGHT_STATES(lightStates);
}

std::optional<std::string> KeptIdentity(const engine::SceneObject& object) {
  if (auto* c = object.GetComponent<LayerController>()) return c->GenerateLayerId();
  if (auto* c = object.GetComponent<MovableObjectBehaviour>()) return c->GenerateMovableObjectId();
  if (auto* c = object.GetComponent<UnmovableObjectBehaviour>()) return c->GenerateUnmovableObjectId();
  if (auto* c = object.GetComponent<CharacterBehaviour>()) return c->GenerateCharacterObjectId();
  if (auto* c = object.GetComponent<LightBehaviour>()) return c->GetId();
  return std::nullopt;
}

}  // namespace game
