#pragma once
// Scene-file fields of the world's components: the sections container, sections,
// layers, fixtures, light switches and the music room's overlay.

#include "engine/content/field_codec.h"
#include "game/models/limited_movement_struct.h"

namespace engine {
class ComponentRegistry;

// A fixed position of a limited-position container:
// {"Transform": "/path/of/prop", "Position": [x, y, z], "SecondPosition": [x, y, z],
//  "isDuplicated": false, "isSettled": false, "targetParent": "/path" or null}.
// "Transform" is required; the others default to zero, false and none.
template <> struct FieldCodec<game::LimitedMovementStruct> {
  static bool Read(const nlohmann::json& value, game::LimitedMovementStruct& out, FieldReadContext& ctx,
                   std::string& error);
  static void Remap(game::LimitedMovementStruct& value, const ReferenceMap& map);
};
}  // namespace engine

namespace game {

void RegisterWorldComponents(engine::ComponentRegistry& registry);

}  // namespace game
