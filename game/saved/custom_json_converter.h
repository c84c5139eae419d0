#pragma once
// The JSON text of the saved records, lists and maps.
//
// Written without whitespace: members in their record order under their exact
// names; a null string as null; enumerations as their numbers; floats by the
// rule of json_float.h; a map as an object with its keys as strings ("3").
// A vector is {"x":..,"y":..,"z":..,"normalized":{..},"magnitude":..,"sqrMagnitude":..}
// where "normalized" is left out when its value equals, component by component,
// a vector already being written around it: the vector itself (so the zero
// vector and a vector of length exactly 1 carry none) or any vector it is nested in.
//   (3,4,0) -> {"x":3.0,"y":4.0,"z":0.0,
//               "normalized":{"x":0.6,"y":0.8,"z":0.0,"magnitude":1.0,"sqrMagnitude":1.0},
//               "magnitude":5.0,"sqrMagnitude":25.0}
//
// Reading accepts any JSON number, text with or without the derived vector
// members (only x, y, z are used; unknown members are ignored), and missing
// members (they keep the new record's value; so does a member given as null,
// except a string, which becomes null). Text that is not JSON, or not of the
// expected shape (an object where a list belongs, a string where a number
// belongs, a whole number out of range, nesting deeper than kMaxDepth), is
// "unreadable" and gives no value. A null element of a list is skipped. Nothing
// here throws.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/models/character_model.h"
#include "game/models/movable_model.h"
#include "game/models/painting_model.h"
#include "game/models/unmovable_model.h"

namespace game {

// The outcome of reading a text.
template <typename T> struct JsonRead {
  std::optional<T> value;  // the value read; none for null, empty or unreadable text
  std::string error;       // why the text is unreadable; empty when it is not
  bool unreadable() const { return !error.empty(); }
};

class CustomJsonConverter {
 public:
  // Levels of nesting a readable text may have; saved records need five.
  static constexpr int kMaxDepth = 64;

  // The text of a record, a list of records, a map or a vector.
  static std::string SerializeObject(const MovableModel& item);
  static std::string SerializeObject(const UnmovableModel& item);
  static std::string SerializeObject(const CharacterModel& item);
  static std::string SerializeObject(const PaintingModel& item);
  static std::string SerializeObject(const std::vector<MovableModel>& items);
  static std::string SerializeObject(const std::vector<UnmovableModel>& items);
  static std::string SerializeObject(const std::vector<CharacterModel>& items);
  static std::string SerializeObject(const std::map<std::string, bool>& items);
  static std::string SerializeObject(const std::map<int32_t, bool>& items);
  static std::string SerializeObject(engine::Vector3 item);
  // The text of a null list, map or record: "null".
  static std::string SerializeObject(std::nullptr_t);

  // The value of type T in `text`; none for null, empty or white-space text, and
  // for unreadable text, which is also logged. T is one of: MovableModel,
  // UnmovableModel, CharacterModel, PaintingModel, a std::vector of one of the
  // first three, std::map<std::string, bool>, std::map<int32_t, bool>, engine::Vector3
  // (defined for those only, in the source file).
  template <typename T> static std::optional<T> DeserializeObject(std::string_view text);
  // The same, without logging: says whether the text was unreadable and why.
  template <typename T> static JsonRead<T> Read(std::string_view text);
};

}  // namespace game
