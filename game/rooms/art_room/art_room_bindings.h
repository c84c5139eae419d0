#pragma once
// Scene-file fields of the art room's components: the stamp pile, the boards and their slots.

#include "engine/content/field_codec.h"
#include "game/rooms/art_room/stamps_stack_struct.h"

namespace engine {
class ComponentRegistry;

// A pile picture: {"StampCount": 6, "SpriteAccordingToStampCount": "stamp_heap_2"}.
template <> struct FieldCodec<game::StampsStackStruct> {
  static bool Read(const nlohmann::json& value, game::StampsStackStruct& out, FieldReadContext& ctx,
                   std::string& error);
};
}  // namespace engine

namespace game {

void RegisterArtRoomComponents(engine::ComponentRegistry& registry);

}  // namespace game
