#pragma once
// Scene-file fields of the classroom's activities.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterClassroomComponents(engine::ComponentRegistry& registry);

}  // namespace game
