/*
 * Turns the art room's scene data into component fields. RegisterArtRoomComponents ties scene
 * field names to members, and the codec reads one JSON object into a StampsStackStruct. The codec
 * is strict: a value that is no object, an unknown member, an unreadable member or a missing count
 * ends the read with false and a message in `error`.
 */
#include "game/rooms/art_room/art_room_bindings.h"

#include <nlohmann/json.hpp>

#include "engine/content/component_registry.h"
#include "engine/json/json_read.h"
#include "engine/physics/collider2d.h"
#include "engine/render/render_bindings.h"
#include "engine/render/sprite_renderer.h"
#include "game/rooms/art_room/placement_boards_container_behaviour.h"
#include "game/rooms/art_room/stamp_board_behaviour.h"
#include "game/rooms/art_room/stamps_container_controller.h"

namespace engine {

bool FieldCodec<game::StampsStackStruct>::Read(const nlohmann::json& value, game::StampsStackStruct& out,
                                               FieldReadContext& ctx, std::string& error) {
  if (!value.is_object()) {
    error = "expected a pile picture {\"StampCount\": ..., \"SpriteAccordingToStampCount\": ...}, got " +
            DescribeJson(value);
    return false;
  }
  // Members the JSON leaves out get their defaults, not values from an earlier read. A later
  // failure can leave `out` half filled.
  out = {};
  bool hasCount = false;
  for (auto it = value.begin(); it != value.end(); ++it) {
    bool ok = true;
    if (it.key() == "StampCount") {
      hasCount = true;
      ok = FieldCodec<int>::Read(*it, out.StampCount, ctx, error);
    } else if (it.key() == "SpriteAccordingToStampCount") {
      ok = FieldCodec<Sprite>::Read(*it, out.SpriteAccordingToStampCount, ctx, error);
    } else {
      error = "unknown member \"" + it.key() + "\" in a pile picture";
      return false;
    }
    if (!ok) {
      error = "\"" + it.key() + "\": " + error;
      return false;
    }
  }
  // A missing count would stay 0, and UpdateStampStackSprite, which looks for StampCount >= count
  // with count at least 1, would never choose the picture. A missing sprite is accepted.
  if (!hasCount) {
    error = "a pile picture needs its \"StampCount\"";
    return false;
  }
  return true;
}

}  // namespace engine

namespace game {

void RegisterArtRoomComponents(engine::ComponentRegistry& registry) {
  registry.Add<StampsContainerController>()
      .Field("placementBoardsContainer", &StampsContainerController::placementBoardsContainer)
      .Field("stampsStackContainerShelfCollider", &StampsContainerController::stampsStackContainerShelfCollider)
      .Field("stampsStackSprite", &StampsContainerController::stampsStackSprite)
      .Field("stampsStackSpriteArray", &StampsContainerController::stampsStackSpriteArray);
  registry.Add<PlacementBoardsContainerBehaviour>();
  registry.Add<StampBoardBehaviour>().Field("boardBodyContainer", &StampBoardBehaviour::boardBodyContainer);
}

}  // namespace game
