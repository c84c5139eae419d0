/*
 * Shows one growth stage of a plant at a time and moves to the next when it is watered long
 * enough. The trigger callbacks only track whether the can's water touches the plant;
 * TriggerPlantGrowing starts the wait, and the stage changes if contact still holds at its end.
 * Each new stage is saved and read back in Start.
 */
#include "game/rooms/classroom/plant_behaviour.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/storage/pref_store.h"
#include "game/helpers/constants.h"
#include "game/saved/player_prefs_utils.h"

namespace game {

void PlantBehaviour::Start() {
  const std::string key = PrefKeys::PlantLastSpriteNumber(gameObject()->name);
  if (engine::PlayerPrefs::HasKey(key)) {
    const int saved = engine::PlayerPrefs::GetInt(key, 0);
    const int stages = static_cast<int>(plantSpriteList.size());
    // With 4 stages, 0 to 3 are accepted; a saved 4, perhaps from a longer list, falls back to 0.
    if (saved >= 0 && saved < stages) {
      spriteTrackNumber = saved;
    } else {
      engine::Log::Warning("plant ", gameObject()->Path(), ": saved stage ", saved, " under ", key, " is not one of its ",
                           stages, " stages; it shows the first");
      spriteTrackNumber = 0;
    }
  }
  PreparePlantSpritesOnStart();
}

void PlantBehaviour::PreparePlantSpritesOnStart() {
  // Hides every stage first, so whatever the scene left enabled, only the current one shows.
  for (int i = 0; i < static_cast<int>(plantSpriteList.size()); ++i) Show(i, false);
  Show(spriteTrackNumber, true);
}

void PlantBehaviour::Show(int stage, bool on) {
  // Ignoring a stage out of range lets a plant with an empty list start without harm.
  if (stage < 0 || stage >= static_cast<int>(plantSpriteList.size())) return;
  if (engine::SpriteRenderer* r = plantSpriteList[static_cast<size_t>(stage)]) r->SetEnabled(on);
}

bool PlantBehaviour::CheckIsWateringCan(const engine::Collider2D& collision) {
  const engine::SceneObject* o = collision.gameObject();
  return o && o->name == "watering" && o->parent() && o->parent()->name == Constants::NAME_WATERING_CAN;
}

void PlantBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  if (CheckIsWateringCan(other) && !isCollideWithWateringCan) isCollideWithWateringCan = true;
}

void PlantBehaviour::OnTriggerExit2D(engine::Collider2D& other) {
  if (!CheckIsWateringCan(other) || !isCollideWithWateringCan) return;
  isCollideWithWateringCan = false;
  // Ends the pending wait, so the time from a broken-off watering does not count towards the next.
  if (lastGrowingRoutine) StopCoroutine(lastGrowingRoutine);
}

void PlantBehaviour::TriggerPlantGrowing() { lastGrowingRoutine = StartCoroutine(StartPlantGrowing()); }

engine::Routine PlantBehaviour::StartPlantGrowing() {
  co_await engine::WaitSeconds(growingWaitTime);
  if (isCollideWithWateringCan) ChangePlantSprite();
}

void PlantBehaviour::ChangePlantSprite() {
  const int stages = static_cast<int>(plantSpriteList.size());
  if (stages == 0) return;
  const int n = spriteTrackNumber;
  Show(n, false);
  // After the last stage the plant starts over: with 4 stages, 3 is followed by 0.
  // IncreaseSpriteTrackNumber must wrap the same way, or the stored number and the visible sprite
  // would differ.
  Show(n + 1 == stages ? 0 : n + 1, true);
  IncreaseSpriteTrackNumber();
  SaveLastSpriteTrackNumber();
}

void PlantBehaviour::IncreaseSpriteTrackNumber() {
  const int stages = static_cast<int>(plantSpriteList.size());
  spriteTrackNumber = spriteTrackNumber + 1 >= stages ? 0 : spriteTrackNumber + 1;
}

void PlantBehaviour::SaveLastSpriteTrackNumber() {
  // The key is built from the object's name, so plants with the same name would share one saved
  // stage.
  engine::PlayerPrefs::SetInt(PrefKeys::PlantLastSpriteNumber(gameObject()->name), spriteTrackNumber);
}

}  // namespace game
