/*
 * Brings the scene back to its saved state at start-up and keeps the light states stored
 * afterwards. Start reads the record lists, maps the scene's objects by identity, has the sections
 * add records for objects that lack one, and then has them restore their layers. Section and layer
 * code reach the lists and maps through Instance, so each step relies on the ones before it.
 * Lights, character animations and the sorting of surfaces follow in routines that first wait 0.1
 * s.
 */
#include "game/world/sections_container_controller.h"

#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/storage/pref_store.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_selection_controller.h"
#include "game/helpers/constants.h"
#include "game/saved/custom_json_converter.h"
#include "game/saved/identity_migrations.h"
#include "game/saved/player_prefs_utils.h"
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
// goes through PlayerPrefsUtils, which keeps it aside and logs it. `heldRecords`:
// the text was readable and held at least one record.
template <typename T>
std::vector<T> ReadList(std::string_view key, std::vector<T> (*viaUtils)(), bool& heldRecords) {
  // Cleared first, so a missing and an unreadable text both report no records. Registration relies
  // on this: it may replace such a list without keeping its text aside.
  heldRecords = false;
  if (const char* kind = PlayerPrefsUtils::StoredKind(key); kind && std::string_view(kind) != "a text")
    engine::Log::Warning("saved \"", key, "\" holds ", kind, ", not a text; it is read as an empty list");
  const std::string text = engine::PlayerPrefs::GetString(std::string(key));
  JsonRead<std::vector<T>> read = CustomJsonConverter::Read<std::vector<T>>(text);
  if (read.value) {
    heldRecords = !read.value->empty();
    // The explicit move is needed because a member of a local is not moved out by a plain return;
    // without it the whole list would be copied.
    return std::move(*read.value);
  }
  // No value, yet not unreadable, means there is no damaged text to rescue, so the list simply
  // starts empty.
  if (!read.unreadable()) return {};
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
  // When a second container has taken over, destroying the first must not clear the pointer to the
  // second.
  if (Instance == this) Instance = nullptr;
}

void SectionsContainerController::Start() {
  StartCoroutine(SetLightStatesOnStart());
  AlignSectionContainerToLeftOfScreen();

  CharacterSelectionController* selection = CharacterSelectionController::Instance;
  // The first child stands for the first section. The seats are hung there before the walk below,
  // so that characters and layers under them are mapped, registered and restored like the rest;
  // after the restore they go back to the bus.
  engine::SceneObject* firstSection = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
  if (!selection)
    engine::Log::Warning("no character selection controller: the bus seats take no part in saving");
  else if (firstSection)
    selection->SetSeatContainerParentToSaveProcess(firstSection);

  // The order of these four calls matters. Registration compares the saved lists with the maps, so
  // both must be filled by then. It must also run before the restore moves anything, since a new
  // record is meant to hold the built place.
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
  // With an orthographic size of 5 and an aspect of 1.778, half the screen is 8.89 units wide
  // while the layout counts on 6.67, so the row moves 2.22 to the left.
  p.x -= std::fabs(h * kLayoutAspect - a * h);
  self->SetPosition(p);
}

void SectionsContainerController::FillObjectLists() {
  savedMovableObjectModelsList =
      ReadList<MovableModel>(PrefKeys::MOVABLE_OBJECTS, &PlayerPrefsUtils::MOVABLE_OBJECTS, listHeldRecords_[0]);
  savedUnmovableObjectModelsList =
      ReadList<UnmovableModel>(PrefKeys::UNMOVABLE_OBJECTS, &PlayerPrefsUtils::UNMOVABLE_OBJECTS, listHeldRecords_[1]);
  savedCharacterObjectModelsList =
      ReadList<CharacterModel>(PrefKeys::CHARACTER_OBJECTS, &PlayerPrefsUtils::CHARACTER_OBJECTS, listHeldRecords_[2]);
  // Reset before the migration, which may set these flags again for lists it renames something in.
  listChanged_ = {false, false, false};
  MigrateIdentities();
}

void SectionsContainerController::MigrateIdentities() {
  const std::vector<IdentityMigration>& migrations = IdentityMigrations::Get();
  const int32_t target = static_cast<int32_t>(migrations.size());
  const int32_t stored = PlayerPrefsUtils::SAVED_IDENTITY_VERSION();
  // Equal versions need no work: the copies and comparisons below are skipped and no version is
  // queued for writing.
  if (stored == target) return;
  // A count below zero or above the known migrations cannot serve as a starting point. The lists
  // stay as read and the stored version is not touched here.
  if (stored > target || stored < 0) {
    engine::Log::Warning("saved records are at identity version ", stored, ", this game knows ", target,
                         " migrations; the records are taken as they are");
    return;
  }
  // The light map is read here, ahead of the light routine, so it is carried over too.
  std::map<std::string, bool> lights = PlayerPrefsUtils::LIGHT_STATES();
  const size_t lightCount = lights.size();
  // Copies taken before the renaming let each list be compared afterwards, so a list in which
  // nothing was renamed is not written again on that account.
  const std::vector<MovableModel> movableBefore = savedMovableObjectModelsList;
  const std::vector<UnmovableModel> unmovableBefore = savedUnmovableObjectModelsList;
  const std::vector<CharacterModel> charactersBefore = savedCharacterObjectModelsList;
  // With 3 migrations known and version 1 stored, Apply is handed 1 as its start, and 3 becomes
  // the version to write. The lists and the light map are changed in place.
  const size_t renamed = IdentityMigrations::Apply(migrations, static_cast<size_t>(stored), savedMovableObjectModelsList,
                                                   savedUnmovableObjectModelsList, savedCharacterObjectModelsList, lights);
  engine::Log::Info("saved records carried from identity version ", stored, " to ", target, ": ", renamed,
                    " identities renamed");
  listChanged_[0] = !(savedMovableObjectModelsList == movableBefore);
  listChanged_[1] = !(savedUnmovableObjectModelsList == unmovableBefore);
  listChanged_[2] = !(savedCharacterObjectModelsList == charactersBefore);
  // The light map is stored right away, because the light routine reads it from the preferences
  // again later. An empty map is left unwritten.
  if (lightCount) PlayerPrefsUtils::SetLIGHT_STATES(lights);
  // The records are written at the end of registration, with the version.
  versionToWrite_ = target;
}

void SectionsContainerController::GenerateSectionListsAndLayersDictionary() {
  // The walk order decides which of two objects with the same identity is kept: the first one met
  // enters the map, the second is only logged. Changing the order could hand a saved record to a
  // different object.
  for (engine::SceneObject* o : CollectTree(*gameObject())) {
    if (o->CompareTag(Constants::TAG_LAYER)) {
      auto* layer = o->GetComponent<LayerController>();
      if (!layer) {
        engine::Log::Warning("layer \"", o->Path(), "\" has no LayerController; it takes no part in saving");
        continue;
      }
      // Asking for the identity here also fixes it, before the restore can change the parents and
      // sibling positions it is formed from.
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
  // A switch's identity counts its siblings: formed before the restore moves any
  // of them away, it is the same on every run.
  for (engine::SceneObject* o : lightTransformList)
    if (auto* light = o ? o->GetComponent<LightBehaviour>() : nullptr) light->GetId();
}

void SectionsContainerController::SaveAllObjectsIntoObjectsListOnFirstSetUp() {
  registeredOnThisStart_ = false;
  const std::string flagKey(PrefKeys::IS_ALL_OBJECTS_SAVED_TO_LIST);
  // The flag alone decides whether this is a first run. Lists that held records while the flag is
  // unset are handled below instead of being taken as proof of an earlier registration.
  const bool registered = PlayerPrefsUtils::IS_ALL_OBJECTS_SAVED_TO_LIST();
  if (const char* kind = PlayerPrefsUtils::StoredKind(flagKey); kind && std::string_view(kind) != "an int")
    engine::Log::Warning("saved \"", flagKey, "\" holds ", kind, ", not the int 1; the school is registered afresh");

  std::array<bool, 3> replace = {false, false, false};
  if (!registered) {
    // A first run by the flag. A list the child's play is in is kept aside before
    // the world as built replaces it; one that cannot be kept is not replaced.
    const std::string why = "the flag \"" + flagKey + "\" is not 1, so the school is registered afresh";
    const std::string_view keys[] = {PrefKeys::MOVABLE_OBJECTS, PrefKeys::UNMOVABLE_OBJECTS, PrefKeys::CHARACTER_OBJECTS};
    // KeepReplacedText is asked only about a list that held records, and a false answer leaves
    // that list in place. If just the props held records and could not be kept, replace becomes
    // {false, true, true}: the props stay, and only props without a record are added to them.
    for (size_t i = 0; i < 3; ++i)
      replace[i] = !listHeldRecords_[i] || PlayerPrefsUtils::KeepReplacedText(keys[i], why, "the world as built");
    if (replace[0]) savedMovableObjectModelsList.clear();
    if (replace[1]) savedUnmovableObjectModelsList.clear();
    if (replace[2]) savedCharacterObjectModelsList.clear();
  }

  // Every object without a record gets one at its built place: all of them on a
  // first run; on later runs those of a list that was missing or unreadable, and
  // objects a game update added. A list that held all its objects is not touched.
  const size_t before[3] = {savedMovableObjectModelsList.size(), savedUnmovableObjectModelsList.size(),
                            savedCharacterObjectModelsList.size()};
  // The last entry of the row is not visited: a list of 5 handles indexes 0 to 3. Adding 1 to i,
  // rather than taking 1 from size(), keeps an empty list from wrapping round to a huge unsigned
  // limit.
  for (size_t i = 0; i + 1 < sectionsTransformList.size(); ++i) {
    engine::SceneObject* section = sectionsTransformList[i];
    auto* controller = section ? section->GetComponent<SectionController>() : nullptr;
    if (!controller) {
      engine::Log::Warning("section ", i, " of the row has no SectionController; nothing of it is registered");
      continue;
    }
    controller->SaveAllObjectsOnFirstSetUp();
  }
  // The sizes in before were taken after the clearing, so this counts what the sections appended.
  // A list of 40 that was cleared and refilled with 42 counts 42, not 2. Sections only append, so
  // the unsigned differences cannot wrap.
  const size_t added[3] = {savedMovableObjectModelsList.size() - before[0],
                           savedUnmovableObjectModelsList.size() - before[1],
                           savedCharacterObjectModelsList.size() - before[2]};
  // Logged only for a game already registered that still held some records. On a first run, or
  // when all three lists came back empty, every object is new and the counts would tell nothing.
  if (registered && (before[0] || before[1] || before[2]) && (added[0] || added[1] || added[2]))
    engine::Log::Info("registered at their built places: ", added[0], " props, ", added[1], " fixtures, ", added[2],
                      " characters that had no saved record");
  // The old value is kept in the test because a migration may already have marked the list. A
  // replaced list counts as changed even with nothing added, so that its old text does not stay in
  // the store.
  for (size_t i = 0; i < 3; ++i) listChanged_[i] = listChanged_[i] || added[i] > 0 || replace[i];
  // True on every first run, even if no object was found to register.
  registeredOnThisStart_ = added[0] || added[1] || added[2] || !registered;

  const int32_t migrations = static_cast<int32_t>(IdentityMigrations::Get().size());
  if (!registered) {
    PlayerPrefsUtils::SetIS_ALL_OBJECTS_SAVED_TO_LIST(true);
    // Records made now carry the identities of this game: no migration is due for them.
    if (migrations > 0) versionToWrite_ = migrations;
  }
  if (listChanged_[0]) PlayerPrefsUtils::SetMOVABLE_OBJECTS(savedMovableObjectModelsList);
  if (listChanged_[1]) PlayerPrefsUtils::SetUNMOVABLE_OBJECTS(savedUnmovableObjectModelsList);
  if (listChanged_[2]) PlayerPrefsUtils::SetCHARACTER_OBJECTS(savedCharacterObjectModelsList);
  // The version goes out after the lists, so it does not run ahead of the records it describes. A
  // value of -1 means nothing is due, and the reset below restores that.
  if (versionToWrite_ >= 0) PlayerPrefsUtils::SetSAVED_IDENTITY_VERSION(versionToWrite_);
  versionToWrite_ = -1;
}

void SectionsContainerController::DelegateChangedPositionAndParentChangesToSectionsOnStart() {
  // Covers the same entries as the registration loop, leaving out the last, so the sections
  // restored here are those whose objects were given records.
  for (size_t i = 0; i + 1 < sectionsTransformList.size(); ++i) {
    engine::SceneObject* section = sectionsTransformList[i];
    auto* controller = section ? section->GetComponent<SectionController>() : nullptr;
    if (!controller) {
      engine::Log::Warning("section ", i, " of the row has no SectionController; nothing of it is restored");
      continue;
    }
    controller->DelegateChangedPositionAndParentChangesToLayersOnStart();
  }
  // Started after the sections have restored their layers, so the animations and the sorting work
  // on objects already at their saved places.
  StartCoroutine(WaitSetCharacterAnimations());
}

engine::Routine SectionsContainerController::SetLightStatesOnStart() {
  // Each switch turns itself off in its own Start. The wait lets those run first; otherwise a
  // saved "on" applied here would be undone again.
  co_await engine::WaitSeconds(0.1);
  lightStates = PlayerPrefsUtils::LIGHT_STATES();
  // With nothing saved, a full map of "off" is built from the switches and stored. emplace keeps
  // the first entry, so two switches with the same identity share one state.
  if (lightStates.empty()) {
    for (engine::SceneObject* o : lightTransformList)
      if (auto* light = o ? o->GetComponent<LightBehaviour>() : nullptr) lightStates.emplace(light->GetId(), false);
    PlayerPrefsUtils::SetLIGHT_STATES(lightStates);
  }
  for (engine::SceneObject* o : lightTransformList) {
    auto* light = o ? o->GetComponent<LightBehaviour>() : nullptr;
    if (!light) continue;
    auto it = lightStates.find(light->GetId());
    // A switch the map does not know stays off, as its Start left it. Passing false applies the
    // state without storing it again, clicking or fading.
    if (it != lightStates.end()) light->SetLightState(it->second, false);
  }
}

engine::Routine SectionsContainerController::WaitSetCharacterAnimations() {
  co_await engine::WaitSeconds(0.1);
  SetCharacterAnimationsOnStart();
  SortUnmovableObjects();
}

void SectionsContainerController::SetCharacterAnimationsOnStart() {
  // The map, not the scene tree, is walked, so a character whose identity was refused as a
  // duplicate gets no start animation from here.
  for (const auto& [id, o] : characterObjectsDictionary)
    if (o && o->activeSelf())
      if (auto* character = o->GetComponent<CharacterBehaviour>()) character->SetAnimationOnStart();
}

void SectionsContainerController::SortUnmovableObjects() {
  // Inactive fixtures are passed over, and of the others only those of type SURFACE sort their
  // children. By now the restore has put the saved objects under them.
  for (const auto& [id, o] : unmovableObjectsDictionary) {
    if (!o || !o->activeSelf()) continue;
    auto* fixture = o->GetComponent<UnmovableObjectBehaviour>();
    if (fixture && fixture->unmovableObjectType == UnmovableObjectType::SURFACE) fixture->SortChildren();
  }
}

// The fixture and character maps stay filled, because the routine started after the restore still
// walks them when its wait is over.
void SectionsContainerController::ClearAllocatedMemory() {
  layersDictionary.clear();
  sectionsTransformList.clear();
  movableObjectsDictionary.clear();
}

// An identity the map lacks is added, so a switch without a saved state gets one on its first tap.
// The whole map is written on every call, not just the changed entry.
void SectionsContainerController::UpdateLightState(const std::string& id, bool state) {
  lightStates[id] = state;
  PlayerPrefsUtils::SetLIGHT_STATES(lightStates);
}

// The first component found in this order answers for the object, and an object with none of them
// yields nullopt. The call is not a pure read: a switch without an identity forms it here from its
// present place and keeps it for the run. The caller receives its own copy of the text.
std::optional<std::string> KeptIdentity(const engine::SceneObject& object) {
  if (auto* c = object.GetComponent<LayerController>()) return c->GenerateLayerId();
  if (auto* c = object.GetComponent<MovableObjectBehaviour>()) return c->GenerateMovableObjectId();
  if (auto* c = object.GetComponent<UnmovableObjectBehaviour>()) return c->GenerateUnmovableObjectId();
  if (auto* c = object.GetComponent<CharacterBehaviour>()) return c->GenerateCharacterObjectId();
  if (auto* c = object.GetComponent<LightBehaviour>()) return c->GetId();
  return std::nullopt;
}

}  // namespace game
