/*
 * Turns parsed JSON values into engine types, refusing a bad value with a message in `error`. Each
 * typed reader tests the value's kind before calling get, which would throw on a mismatch, and
 * assigns `out` last, so a failed read leaves `out` as it was. Vectors, scales, angles and array
 * colours go through ReadNumbers, which checks the length and every element; the caller's own
 * array supplies what a shorter form leaves out.
 */
#include "engine/json/json_values.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/json/json_read.h"

namespace engine {
namespace {

// Returns false so that a reader can refuse in one statement; whatever `error` held before is
// replaced.
bool Expected(std::string_view what, const nlohmann::json& v, std::string& error) {
  error = "expected ";
  error.append(what);
  error += ", got " + DescribeJson(v);
  return false;
}

// Reads 2 to 3 numbers (or exactly `min` to `max`) of an array.
bool ReadNumbers(const nlohmann::json& v, size_t min, size_t max, float* out, size_t& count, std::string_view what,
                 std::string& error) {
  if (!v.is_array()) return Expected(what, v, error);
  // A wrong length is reported by count: four numbers for "[x, y]" give "expected [x, y], got 4
  // values".
  if (v.size() < min || v.size() > max) {
    error = "expected " + std::string(what) + ", got " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values");
    return false;
  }
  count = v.size();
  for (size_t i = 0; i < count; ++i) {
    // The 0 only avoids calling get on a non-number; the next test refuses that element anyway.
    double d = v[i].is_number() ? v[i].get<double>() : 0;
    // Finiteness is tested after narrowing: 1e39 is a finite double but becomes infinite as a
    // float.
    if (!v[i].is_number() || !std::isfinite(static_cast<float>(d))) {
      error = "expected numbers in " + std::string(what) + ", got " + DescribeJson(v[i]);
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

// Gives 0 to 15, or -1 for any other character, so callers test for a negative result.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadJson(const nlohmann::json& v, bool& out, std::string& error) {
  if (!v.is_boolean()) return Expected("a boolean", v, error);
  out = v.get<bool>();
  return true;
}

bool ReadJson(const nlohmann::json& v, int& out, std::string& error) {
  constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  // Unsigned values come first because is_number_integer is true for them too, and one above the
  // int64_t range would wrap: 18446744073709551615 would read as -1 and pass the range check.
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(hi)) return Expected("a whole number that fits an int", v, error);
    out = static_cast<int>(v.get<uint64_t>());
    return true;
  }
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    if (i < lo || i > hi) return Expected("a whole number that fits an int", v, error);
    out = static_cast<int>(i);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The range is tested before the cast, since casting a double that int cannot hold is
    // undefined. NaN fails the floor comparison and infinity fails the range.
    if (d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
      return Expected("a whole number", v, error);
    out = static_cast<int>(d);
    return true;
  }
  return Expected("a whole number", v, error);
}

bool ReadJson(const nlohmann::json& v, float& out, std::string& error) {
  if (!v.is_number()) return Expected("a number", v, error);
  float f = static_cast<float>(v.get<double>());
  if (!std::isfinite(f)) return Expected("a number that fits a float", v, error);
  out = f;
  return true;
}

bool ReadJson(const nlohmann::json& v, std::string& out, std::string& error) {
  if (!v.is_string()) return Expected("a string", v, error);
  out = v.get<std::string>();
  return true;
}

bool ReadJson(const nlohmann::json& v, Vector2& out, std::string& error) {
  float n[2];
  size_t count = 0;
  if (!ReadNumbers(v, 2, 2, n, count, "[x, y]", error)) return false;
  out = {n[0], n[1]};
  return true;
}

bool ReadJson(const nlohmann::json& v, Vector3& out, std::string& error) {
  float n[3] = {0, 0, 0};
  size_t count = 0;
  if (!ReadNumbers(v, 2, 3, n, count, "[x, y] or [x, y, z]", error)) return false;
  out = {n[0], n[1], n[2]};
  return true;
}

bool ReadJsonScale(const nlohmann::json& v, Vector3& out, std::string& error) {
  if (v.is_number()) {
    float s = 0;
    if (!ReadJson(v, s, error)) return false;
    out = {s, s, s};
    return true;
  }
  // With [2, 3] only the first two entries are overwritten, so the z scale stays 1 and the result
  // is {2, 3, 1}.
  float n[3] = {1, 1, 1};
  size_t count = 0;
  if (!ReadNumbers(v, 2, 3, n, count, "a number, [x, y] or [x, y, z]", error)) return false;
  out = {n[0], n[1], n[2]};
  return true;
}

bool ReadJsonEuler(const nlohmann::json& v, Vector3& out, std::string& error) {
  if (v.is_number()) {
    float z = 0;
    if (!ReadJson(v, z, error)) return false;
    out = {0, 0, z};
    return true;
  }
  // Needs no initial values: exactly three numbers are required, and all are written before
  // ReadNumbers succeeds.
  float n[3];
  size_t count = 0;
  if (!ReadNumbers(v, 3, 3, n, count, "an angle about z or [x, y, z]", error)) return false;
  out = {n[0], n[1], n[2]};
  return true;
}

bool ReadJson(const nlohmann::json& v, Color& out, std::string& error) {
  constexpr std::string_view what = "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\" / \"#rrggbbaa\"";
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    // The length is tested first, so s[0] exists and the pairs read below never run past the end.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return Expected(what, v, error);
    float c[4] = {0, 0, 0, 1};
    // One pass per pair of digits: three for 7 characters, four for 9. "#ff8000" gives 255/255 =
    // 1, 128/255 = about 0.502 and 0, with alpha left at 1.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
      if (hi < 0 || lo < 0) return Expected(what, v, error);
      c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
  }
  float c[4] = {0, 0, 0, 1};
  size_t count = 0;
  if (!ReadNumbers(v, 3, 4, c, count, what, error)) return false;
  // Only the components given are checked, which also keeps v[i] in the message within the array.
  for (size_t i = 0; i < count; ++i)
    if (c[i] < 0 || c[i] > 1) {
      error = "colour components go from 0 to 1, got " + DescribeJson(v[i]);
      return false;
    }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool JsonArraySize(const nlohmann::json& v, size_t& size, std::string& error) {
  if (!v.is_array()) return Expected("an array", v, error);
  size = v.size();
  return true;
}

// Returns a reference into `array`, not a copy. The index is not checked here, so get the size
// from JsonArraySize first.
const nlohmann::json& JsonElement(const nlohmann::json& array, size_t i) { return array[i]; }

bool JsonIsNull(const nlohmann::json& v) { return v.is_null(); }

}  // namespace engine
