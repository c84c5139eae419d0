#pragma once
// Scene-file bindings of the front-end components (the sound table and the screens).

#include "engine/content/field_codec.h"
#include "game/frontend/sound_manager.h"

namespace engine {
class ComponentRegistry;

// A row of the sound table: {"Name": "nesnedusme" or 25, "audioClip": "nesnedusme", "isMusic": false}.
// Without "audioClip" the row plays the recording of its own name.
template <> struct FieldCodec<game::Sound> {
  static bool Read(const nlohmann::json& value, game::Sound& out, FieldReadContext& ctx, std::string& error);
};
}  // namespace engine

namespace game {
void RegisterFrontendComponents(engine::ComponentRegistry& registry);
}
