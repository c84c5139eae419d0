#pragma once
// The state dump: scene, frame, time, camera, every stored preference and every
// scene object, depth first. Its shape is what the end-to-end tests read.

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Runtime;
class PrefStore;
class SceneObject;
}  // namespace engine

namespace app {

// The kept identity of an object, when it has one.
using IdentityFn = std::function<std::optional<std::string>(const engine::SceneObject&)>;

std::string StateDump(engine::Runtime& runtime, const engine::PrefStore* prefs, const IdentityFn& identity);
// Writes the dump; false (logged) when the file cannot be written.
bool WriteStateDump(const std::string& path, engine::Runtime& runtime, const engine::PrefStore* prefs,
                    const IdentityFn& identity);

}  // namespace app
