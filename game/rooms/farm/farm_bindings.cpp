/*
 * Registers the farm's component types and ties field names used by content to their members. What
 * the components work out for themselves while running is left out of the lists.
 */
#include "game/rooms/farm/farm_bindings.h"

#include "engine/animation/animation_bindings.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "game/rooms/farm/aquarius_behaviour.h"
#include "game/rooms/farm/carafe_behaviour.h"
#include "game/rooms/farm/glass_behaviour.h"
#include "game/rooms/farm/goat_behaviour.h"
#include "game/rooms/farm/goat_eat_animation.h"
#include "game/rooms/farm/troug_controller.h"
#include "game/rooms/farm/weed_behaviour.h"

namespace game {

void RegisterFarmComponents(engine::ComponentRegistry& registry) {
  // The turning points and speed come from content; directionPositions and the walk tween are made
  // from them in Start.
  registry.Add<GoatBehaviour>()
      .Field("walkVelocity", &GoatBehaviour::walkVelocity)
      .Field("startPos", &GoatBehaviour::startPos)
      .Field("endPos", &GoatBehaviour::endPos)
      .Field("goatAnimator", &GoatBehaviour::goatAnimator)
      .Field("goatSound", &GoatBehaviour::goatSound)
      .Field("audioSource", &GoatBehaviour::audioSource);
  registry.Add<GoatEatAnimation>()
      .Field("goatBehaviour", &GoatEatAnimation::goatBehaviour)
      .Field("audioSource", &GoatEatAnimation::audioSource);
  registry.Add<TrougController>().Field("audioSource", &TrougController::audioSource);
  // Has no fields to bind: its home position is read in Start and its goat is found on contact.
  registry.Add<WeedBehaviour>();
  registry.Add<AquariusBehaviour>()
      .Field("audioSource", &AquariusBehaviour::audioSource)
      .Field("aquariusAnimator", &AquariusBehaviour::aquariusAnimator);
  // The animator is not bound, since Start takes it from the carafe's own object.
  registry.Add<CarafeBehaviour>().Field("audioSource", &CarafeBehaviour::audioSource);
  // isMilk has to be bound because Start uses it to decide whether the saved fullness applies.
  registry.Add<GlassBehaviour>()
      .Field("isMilk", &GlassBehaviour::isMilk)
      .Field("audioSource", &GlassBehaviour::audioSource);
}

}  // namespace game
