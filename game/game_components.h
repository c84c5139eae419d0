#pragma once
// The one list of component types scene and prefab files may name.

namespace engine {
class ComponentRegistry;
}

// Registers every component type of the engine and of the school with `registry`.
// The game and the scene lint both call it, so the lint sees what the game loads.
void RegisterAllComponents(engine::ComponentRegistry& registry);
