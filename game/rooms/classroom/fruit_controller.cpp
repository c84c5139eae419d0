/*
 * Keeps the fruit corner's state across scene loads and puts the whole fruits back once enough
 * slices are eaten. Start records where the fruits stand and then applies the saved visibility and
 * count. Afterwards the knife calls in after a cut and a slice calls in when eaten, both through
 * Instance, and each change is written to the preferences.
 */
#include "game/rooms/classroom/fruit_controller.h"

#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/props/movable_object_behaviour.h"
#include "game/rooms/classroom/piece_behaviour.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

void FruitController::Start() {
  SetFruitDefaultPositions();
  RestoreFruitStates();
}

void FruitController::SetFruitDefaultPositions() {
  if (fruits.size() > firstPositions.size())
    engine::Log::Warning("fruit controller ", gameObject()->Path(), ": ", fruits.size(), " fruits, only the first ",
                         firstPositions.size(), " come back");
  // A null entry keeps its slot, so index i means the same fruit here and in
  // UpdateFruitsToDefault.
  for (size_t i = 0; i < fruits.size() && i < firstPositions.size(); ++i)
    if (fruits[i]) firstPositions[i] = fruits[i]->localPosition();
}

void FruitController::UpdateFruitsToDefault() {
  pieceNumber += 1;
  // With a limit of 12, the eleventh slice stores 11 and stops here; the twelfth goes on, resets
  // the count to 0 and restores the fruits.
  if (pieceNumber < kSlicesToRestore) {
    SaveFruitStates();
    return;
  }
  pieceNumber = 0;
  for (size_t i = 0; i < fruits.size() && i < firstPositions.size(); ++i) {
    engine::SceneObject* fruit = fruits[i];
    if (!fruit) continue;
    // A fruit cut away from where it started comes back where it started, not at that
    // place under whatever it was cut on.
    auto* prop = fruit->GetComponent<MovableObjectBehaviour>();
    if (prop && prop->defaultParent && fruit->parent() != prop->defaultParent) fruit->SetParent(prop->defaultParent, false);
    fruit->SetActive(true);
    // The recorded position is local, so it is only right once the fruit is back under its default
    // parent; the prop refreshes its own attributes after both changes.
    fruit->SetLocalPosition(firstPositions[i]);
    if (prop) prop->UpdateObjectAttributesAfterChangesOnParentAndPosition();
  }
  SaveFruitStates();
}

std::vector<engine::SceneObject*> FruitController::Slices() const {
  std::vector<engine::SceneObject*> slices;
  if (engine::Scene* scene = gameObject()->scene())
    scene->ForEachObject([&](engine::SceneObject& o) {
      if (o.GetComponent<PieceBehaviour>()) slices.push_back(&o);
      return true;
    });
  return slices;
}

void FruitController::SaveFruitStates() {
  // Fruits and slices share one map keyed by object name, so their names must be distinct across
  // both groups.
  std::map<std::string, bool> shown;
  for (engine::SceneObject* fruit : fruits)
    if (fruit) shown[fruit->name] = fruit->activeSelf();
  for (engine::SceneObject* slice : Slices()) shown[slice->name] = slice->activeSelf();
  PlayerPrefsUtils::SetFRUIT_STATES(shown);
  PlayerPrefsUtils::SetFRUIT_PIECE_NUMBER(pieceNumber);
}

void FruitController::RestoreFruitStates() {
  const int32_t count = PlayerPrefsUtils::FRUIT_PIECE_NUMBER();
  // The limit itself is not a valid saved count, because reaching it resets the count to 0 before
  // saving: 11 is accepted, 12 is not.
  if (count < 0 || count >= kSlicesToRestore)
    engine::Log::Warning("saved \"", PrefKeys::FRUIT_PIECE_NUMBER, "\" holds ", count, ", not a count from 0 to ",
                         kSlicesToRestore - 1, "; the count starts again from 0");
  else
    pieceNumber = count;
  std::map<std::string, bool> shown = PlayerPrefsUtils::FRUIT_STATES();
  if (shown.empty()) return;  // nothing cut yet: as the scene is built
  std::vector<engine::SceneObject*> all = Slices();
  all.insert(all.end(), fruits.begin(), fruits.end());
  for (engine::SceneObject* o : all) {
    if (!o) continue;
    auto it = shown.find(o->name);
    if (it == shown.end()) continue;  // new since the save: as built
    o->SetActive(it->second);
    // Matched entries are removed, so what remains at the end are saved names without an object,
    // which the loop below reports.
    shown.erase(it);
  }
  for (const auto& [name, state] : shown)
    engine::Log::Warning("saved \"", PrefKeys::FRUIT_STATES, "\" names \"", name, "\", which is no fruit or slice here");
}

}  // namespace game
