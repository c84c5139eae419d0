/*
 * Passes the engine's touch list on without filtering or reordering it.
 */
#include "game/helpers/input_helper.h"

#include "engine/input/input.h"

namespace game {

const std::vector<engine::Touch>& InputHelper::GetTouches() { return engine::Input::touches(); }

}  // namespace game
