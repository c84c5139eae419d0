#pragma once
// Scene-file bindings of the Animator, the controller field kind, and the content
// checks of animator controllers.

#include <string>

#include "engine/animation/animator_controller.h"
#include "engine/content/field_codec.h"

namespace engine {

class AnimatorLibrary;
class ComponentRegistry;
class ContentLoader;

// A controller is written as its asset name in assets/animators, without ".json"; the
// loader's AnimatorLibrary service reads it (a missing or broken file is logged once and
// the animator stays idle). Null: no controller.
template <> struct FieldCodec<AnimatorControllerPtr> {
  static bool Read(const nlohmann::json& value, AnimatorControllerPtr& out, FieldReadContext& ctx, std::string& error);
};

// "Animator": controller, speed, updateMode (0 scaled game time, 1 real time).
void RegisterAnimationComponents(ComponentRegistry& registry);

// Gives `loader` the library for controller fields and makes its CheckAll also check
// every controller file, and every Animator of the scenes and prefabs against its
// controller (a missing file, a path that names no child). `library` must outlive `loader`.
void AddAnimationContent(ContentLoader& loader, AnimatorLibrary& library);

}  // namespace engine
