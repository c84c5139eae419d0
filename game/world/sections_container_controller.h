#pragma once
// The sections container: the parent of the row of rooms. Before the first
// frame, ahead of every other component, it assembles the saved world:
//   1. starts the light routine (0.1 s later: saved light states applied);
//   2. lines the row up with the left screen edge;
//   3. hangs the bus seat container under the first section (one more layer there);
//   4. reads the three record lists;
//   5. walks the row once, forming every identity and filling the four maps;
//   6. on a first run registers every object of every section but the last, saves;
//   7. restores every layer of every section but the last; starts the 0.1 s routine
//      of character poses and surface sorting;
//   8. hangs the seat container back under the bus;
//   9. shrinks the characters seated in the bus.
// It owns the record lists every other part finds and updates records in.
//
// Faults: two objects of one kind with the same identity keep the first (logged);
// a record naming a parent that is in no map leaves the object under its present
// parent (logged). On a later run every object without a record gets one at its
// built place: all those of a list that was missing, empty or unreadable, and
// objects a game update added; the lists that held records keep them. When the
// flag says first run but a list holds records, its text is kept aside under
// key + "_REPLACED" before the world as built replaces it. Saved records are
// carried through the identity migrations of the game (identity_migrations.h)
// before anything is looked up. Light switches form their identities in step 5
// with everything else, before anything moves.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/time/routine.h"
#include "game/models/character_model.h"
#include "game/models/movable_model.h"
#include "game/models/unmovable_model.h"
#include "game/world/object_map.h"

namespace engine {
class SceneObject;
}

namespace game {

class SectionsContainerController : public engine::ComponentBase<SectionsContainerController> {
 public:
  static constexpr const char* kTypeName = "SectionsContainerController";

  // The container of the scene, set at creation; null once it is destroyed.
  static inline SectionsContainerController* Instance = nullptr;

  // The sections of the row in row order, set in the scene.
  std::vector<engine::SceneObject*> sectionsTransformList;
  ObjectMap layersDictionary;
  ObjectMap movableObjectsDictionary;
  ObjectMap unmovableObjectsDictionary;
  ObjectMap characterObjectsDictionary;
  std::vector<MovableModel> savedMovableObjectModelsList;
  std::vector<UnmovableModel> savedUnmovableObjectModelsList;
  std::vector<CharacterModel> savedCharacterObjectModelsList;
  // Light identity -> the light is on.
  std::map<std::string, bool> lightStates;

  // For the scene-file binding of the private light list.
  static constexpr auto LightTransformListField() { return &SectionsContainerController::lightTransformList; }

  int StartPriority() const override;
  void Awake() override;
  void Start() override;  // steps 1 to 9
  void OnDestroy() override;

  // --- the start-up steps, in their order; only Start calls them ---
  void AlignSectionContainerToLeftOfScreen();
  void FillObjectLists();
  void GenerateSectionListsAndLayersDictionary();
  void SaveAllObjectsIntoObjectsListOnFirstSetUp();
  void DelegateChangedPositionAndParentChangesToSectionsOnStart();
  engine::Routine SetLightStatesOnStart();
  engine::Routine WaitSetCharacterAnimations();
  void SetCharacterAnimationsOnStart();
  void SortUnmovableObjects();

  // Empties layersDictionary, sectionsTransformList and movableObjectsDictionary;
  // the other maps and the record lists stay.
  void ClearAllocatedMemory();
  // Records a light's state and writes the whole map to "LIGHT_STATES".
  void UpdateLightState(const std::string& id, bool state);

  // True when this start made records: the first run, a record list that was
  // missing or could not be read, or objects that had none.
  bool registeredOnThisStart() const { return registeredOnThisStart_; }

 private:
  // The objects that carry a light switch, set in the scene.
  std::vector<engine::SceneObject*> lightTransformList;
  // Renames the identities of the records read through the migrations not yet applied.
  void MigrateIdentities();

  // Per list (props, fixtures, characters): it was readable with records; it must be written.
  std::array<bool, 3> listHeldRecords_ = {false, false, false};
  std::array<bool, 3> listChanged_ = {false, false, false};
  int32_t versionToWrite_ = -1;  // "SAVED_IDENTITY_VERSION" to store at registration; -1: none
  bool registeredOnThisStart_ = false;
};

// The identity the object's component keeps (layer, prop, fixture, character or
// light switch; formed now if it never was); none for any other object.
std::optional<std::string> KeptIdentity(const engine::SceneObject& object);

}  // namespace game
