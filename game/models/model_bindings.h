#pragma once
// Scene-file fields of the components that come with the saved records.

namespace engine {
class ComponentRegistry;
}

namespace game {

// PaintingPart (paintedSprite, unpaintedSprite: sprite names) and
// TouchableObject (listener: the path of an object with an OnTouchListener).
void RegisterModelComponents(engine::ComponentRegistry& registry);

}  // namespace game
