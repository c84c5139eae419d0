#pragma once
// Typed reads of JSON values, each returning false with a message like
// `expected a boolean, got "yes"` instead of throwing. Shared by the content
// loader and any reader of saved text.

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace engine {

bool ReadJson(const nlohmann::json& v, bool& out, std::string& error);
// A whole number in the range of int (2.0 counts, 2.5 does not).
bool ReadJson(const nlohmann::json& v, int& out, std::string& error);
// Any number that fits a float.
bool ReadJson(const nlohmann::json& v, float& out, std::string& error);
bool ReadJson(const nlohmann::json& v, std::string& out, std::string& error);
// [x, y].
bool ReadJson(const nlohmann::json& v, Vector2& out, std::string& error);
// [x, y, z], or [x, y] with z = 0.
bool ReadJson(const nlohmann::json& v, Vector3& out, std::string& error);
// [r, g, b] or [r, g, b, a] with components in [0, 1] (a defaults to 1), or "#rrggbb" / "#rrggbbaa".
bool ReadJson(const nlohmann::json& v, Color& out, std::string& error);

// A scale: [x, y, z], or [x, y] with z = 1, or one number for all three.
bool ReadJsonScale(const nlohmann::json& v, Vector3& out, std::string& error);
// [x, y, z] Euler degrees, or one number: the angle about z.
bool ReadJsonEuler(const nlohmann::json& v, Vector3& out, std::string& error);

// Element access for templates that must not see the full nlohmann header.
// False with `expected an array, got ...` unless `v` is an array.
bool JsonArraySize(const nlohmann::json& v, size_t& size, std::string& error);
// The element `i` of an array (i below its size).
const nlohmann::json& JsonElement(const nlohmann::json& array, size_t i);
bool JsonIsNull(const nlohmann::json& v);

}  // namespace engine
