#pragma once
// Content bindings of the painting studio: PaintingContainerController and PaperWrapBehaviour.

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterPaintingStudioComponents(engine::ComponentRegistry& registry);

}  // namespace game
