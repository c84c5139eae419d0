#pragma once
// Identities of saved scene objects: the keys of every record and of every
// saved parent reference. Formed from the scene hierarchy, so they must be
// formed before anything moves; a component forms its identity once and keeps it.
//
//   prop, fixture, character, light switch: G_N_S_V  "Classroom_Layer1_2_(1.50, -0.25, 0.00)"
//     G grandparent's name, N parent's name, S sibling index, V local position
//   layer: P_S  "2_1"  (the parent's sibling index, the layer's own)
//
// Numbers in V have exactly two decimals and a point, whatever the locale. A
// value is rounded from its exact binary value to the nearer two-decimal text;
// an exact tie (only x.125, x.375, x.625, x.875 can be one) goes to the even
// last digit (0.125 -> "0.12", 0.375 -> "0.38"). Anything that rounds to zero is
// written "0.00", never "-0.00", so a tiny negative does not change an identity.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class SceneObject;
}

namespace game {

// One number of an identity: "1.50", "-0.25", "0.00".
std::string FormatIdentityNumber(float value);
// The position part of an identity: "(1.50, -0.25, 0.00)".
std::string FormatIdentityPosition(engine::Vector3 localPosition);

// G_N_S_V of a prop, fixture, character or light switch. A missing parent or
// grandparent (an object too near the root) is logged and its name taken as "".
std::string FormObjectId(const engine::SceneObject& object);
// P_S of a layer. A layer without a parent is logged and P taken as 0.
std::string FormLayerId(const engine::SceneObject& layer);

// True when a kept identity must be formed (again): none, empty or only white space.
bool IsNullOrWhiteSpace(std::string_view text);
bool IsNullOrWhiteSpace(const std::optional<std::string>& text);
inline bool IsNullOrWhiteSpace(const std::string& text) { return IsNullOrWhiteSpace(std::string_view(text)); }
inline bool IsNullOrWhiteSpace(const char* text) { return !text || IsNullOrWhiteSpace(std::string_view(text)); }

}  // namespace game
