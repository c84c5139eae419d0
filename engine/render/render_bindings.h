#pragma once
// Scene-file bindings of the drawing and interface components, and the sprite field kind.

#include <string>

#include "engine/content/field_codec.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ComponentRegistry;

// A sprite is written as the name of its SVG file in assets/sprites, without ".svg".
// A name with no file is taken (it draws as the placeholder) and logged once.
template <> struct FieldCodec<Sprite> {
  static bool Read(const nlohmann::json& value, Sprite& out, FieldReadContext& ctx, std::string& error);
};

// A UI event call: {"target": "/Path/To/Object", "call": "Name", "argument": true}
// ("argument" false when left out).
template <> struct FieldCodec<UIEventCall> {
  static bool Read(const nlohmann::json& value, UIEventCall& out, FieldReadContext& ctx, std::string& error);
  static void Remap(UIEventCall& value, const ReferenceMap& map) { value.target = map.Map(value.target); }
};

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace engine
