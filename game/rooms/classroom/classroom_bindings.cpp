/*
 * Tells the engine's component registry which classroom components exist and which of their public
 * members a scene file may fill. Each Add call is followed by Field calls that pair a name with a
 * member pointer, so the string is what scene data must spell and the pointer decides where the
 * value lands. Members that the components work out while running are left unbound. No component
 * is created here; the function only hands descriptions to the registry it is given.
 */
#include "game/rooms/classroom/classroom_bindings.h"

#include "engine/audio/audio_bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_bindings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "game/rooms/classroom/aquarium_controller.h"
#include "game/rooms/classroom/calendar_controller.h"
#include "game/rooms/classroom/clock_behaviour.h"
#include "game/rooms/classroom/fruit_controller.h"
#include "game/rooms/classroom/knife_behaviour.h"
#include "game/rooms/classroom/manger_behaviour.h"
#include "game/rooms/classroom/piece_behaviour.h"
#include "game/rooms/classroom/plant_behaviour.h"
#include "game/rooms/classroom/watering_can_behaviour.h"

namespace game {

void RegisterClassroomComponents(engine::ComponentRegistry& registry) {
  // The tweens, the touch and the drag flags stay unbound because the clock fills them while it
  // runs. An audioSource left null is looked up on the clock's own object in Start.
  registry.Add<ClockBehaviour>()
      .Field("scorpionTransform", &ClockBehaviour::scorpionTransform)
      .Field("minuteHandTransform", &ClockBehaviour::minuteHandTransform)
      .Field("rotateRandomScaleTime", &ClockBehaviour::rotateRandomScaleTime)
      .Field("rotateRandomTime", &ClockBehaviour::rotateRandomTime)
      .Field("forAngle", &ClockBehaviour::forAngle)
      .Field("audioSource", &ClockBehaviour::audioSource);
  registry.Add<CalendarController>()
      .Field("Winter", &CalendarController::Winter)
      .Field("Spring", &CalendarController::Spring)
      .Field("Summer", &CalendarController::Summer)
      .Field("Autumn", &CalendarController::Autumn)
      .Field("dayOneNumberText", &CalendarController::dayOneNumberText)
      .Field("dayDecimalNumberText", &CalendarController::dayDecimalNumberText)
      .Field("weekdayText", &CalendarController::weekdayText)
      .Field("monthText", &CalendarController::monthText)
      .Field("yearText", &CalendarController::yearText)
      .Field("seasonParent", &CalendarController::seasonParent)
      .Field("culture", &CalendarController::culture)
      .Field("audioSource", &CalendarController::audioSource);
  registry.Add<AquariumController>()
      .Field("aquariumLeftBorderPos", &AquariumController::aquariumLeftBorderPos)
      .Field("aquariumRightBorderPos", &AquariumController::aquariumRightBorderPos)
      .Field("fish1", &AquariumController::fish1)
      .Field("fish2", &AquariumController::fish2)
      .Field("fish3", &AquariumController::fish3)
      .Field("fishVelocity1", &AquariumController::fishVelocity1)
      .Field("fishVelocity2", &AquariumController::fishVelocity2)
      .Field("fishVelocity3", &AquariumController::fishVelocity3)
      .Field("angleZforFish", &AquariumController::angleZforFish);
  // The flags isHeld and isPouring are left out, so a feeder begins with both false, as its class
  // initialises them.
  registry.Add<MangerBehaviour>()
      .Field("aquariumController", &MangerBehaviour::aquariumController)
      .Field("fishFoodParticleSystem", &MangerBehaviour::fishFoodParticleSystem)
      .Field("tweenTime", &MangerBehaviour::tweenTime)
      .Field("mangerSound", &MangerBehaviour::mangerSound)
      .Field("audioSource", &MangerBehaviour::audioSource);
  // The order of plantSpriteList is the order of growth, and the saved stage is an index into it:
  // reordering the list changes what an already saved plant shows.
  registry.Add<PlantBehaviour>()
      .Field("growingWaitTime", &PlantBehaviour::growingWaitTime)
      .Field("plantSpriteList", &PlantBehaviour::plantSpriteList);
  registry.Add<WateringCanBehaviour>()
      .Field("waterParticleSystem", &WateringCanBehaviour::waterParticleSystem)
      .Field("tweenTime", &WateringCanBehaviour::tweenTime)
      .Field("audioSource", &WateringCanBehaviour::audioSource);
  // The start positions are not bound, since Start reads them from the fruits as they stand in the
  // scene.
  registry.Add<FruitController>().Field("fruits", &FruitController::fruits);
  // This list is separate from the one in FruitController. A fruit missing here is not cut by the
  // knife; one missing there is neither saved nor brought back.
  registry.Add<KnifeBehaviour>()
      .Field("fruits", &KnifeBehaviour::fruits)
      .Field("piecesParent", &KnifeBehaviour::piecesParent)
      .Field("cutSound", &KnifeBehaviour::cutSound);
  registry.Add<PieceBehaviour>().Field("fruitEatSound", &PieceBehaviour::fruitEatSound);
}

}  // namespace game
