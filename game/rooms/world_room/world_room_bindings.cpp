/*
 * Tells the component registry which members of the three world room components it can reach, each
 * by a text name and a member pointer.
 */
#include "game/rooms/world_room/world_room_bindings.h"

#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "engine/render/sprite_renderer.h"
#include "game/rooms/world_room/alphabet_matching_controller.h"
#include "game/rooms/world_room/alphabet_matching_word_behaviour.h"
#include "game/rooms/world_room/world_sphere_behaviour.h"
#include "game/world/world_bindings.h"

namespace game {

void RegisterWorldRoomComponents(engine::ComponentRegistry& registry) {
  registry.Add<AlphabetMatchingController>()
      .Field("alphabetShelf", &AlphabetMatchingController::alphabetShelf)
      .Field("wordMaskContainer", &AlphabetMatchingController::wordMaskContainer);
  // The record of extra letters is not registered, because the component builds it from its
  // children at run time.
  registry.Add<AlphabetMatchingWordBehaviour>().Field(
      "limitedMovementObjectsAvaliablePositionArray",
      &AlphabetMatchingWordBehaviour::limitedMovementObjectsAvaliablePositionArray);
  // Start sets currentMap and a spin sets tween, so neither is registered. The two widths are
  // starting values that turning then changes.
  registry.Add<WorldSphereBehaviour>()
      .Field("rightMap", &WorldSphereBehaviour::rightMap)
      .Field("leftMap", &WorldSphereBehaviour::leftMap)
      .Field("audioSource", &WorldSphereBehaviour::audioSource)
      .Field("rightMapWidth", &WorldSphereBehaviour::rightMapWidth)
      .Field("leftMapWidth", &WorldSphereBehaviour::leftMapWidth)
      .Field("mapsRightEdge", &WorldSphereBehaviour::mapsRightEdge);
}

}  // namespace game
