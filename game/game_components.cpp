// Registers the school's components, and the engine's, with the content loader.
#include "game/game_components.h"

#include "engine/animation/animation_bindings.h"
#include "engine/audio/audio_bindings.h"
#include "engine/content/component_registry.h"
#include "engine/physics/physics_bindings.h"
#include "engine/render/render_bindings.h"
#include "game/characters/characters_bindings.h"
#include "game/frontend/frontend_bindings.h"
#include "game/models/model_bindings.h"
#include "game/props/props_bindings.h"
#include "game/rooms/classroom/classroom_bindings.h"
#include "game/rooms/farm/farm_bindings.h"
#include "game/rooms/painting_studio/painting_studio_bindings.h"
#include "game/rooms/art_room/art_room_bindings.h"
#include "game/rooms/world_room/world_room_bindings.h"
#include "game/touch/touch_bindings.h"
#include "game/world/world_bindings.h"

// Each module is named by a direct call, so leaving one out of the build is a link error and not a
// component type that is silently absent. The function keeps no state of its own: everything goes
// into the registry passed in, so the game and the lint can each fill their own.
void RegisterAllComponents(engine::ComponentRegistry& registry) {
  engine::RegisterRenderComponents(registry);
  engine::RegisterAudioComponents(registry);
  engine::RegisterAnimationComponents(registry);
  engine::RegisterPhysicsComponents(registry);
  // The school's own modules start here, after the engine's four. A new module needs its call in
  // this list, which then serves both callers.
  game::RegisterModelComponents(registry);
  game::RegisterFrontendComponents(registry);
  game::RegisterWorldComponents(registry);
  game::RegisterPropsComponents(registry);
  game::RegisterCharactersComponents(registry);
  game::RegisterTouchComponents(registry);
  game::RegisterClassroomComponents(registry);
  game::RegisterPaintingStudioComponents(registry);
  game::RegisterFarmComponents(registry);
  game::RegisterArtRoomComponents(registry);
  game::RegisterWorldRoomComponents(registry);
}
