#pragma once
// Two small helpers shared by the rooms.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct Extensions {
  // Sets a world text's content to the decimal form of `value` ("-12").
  // Takes the text itself until the world text label exists; then the label's
  // text string is passed: `Extensions::WriteInt(label->text, day)`.
  static void WriteInt(std::string& text, int32_t value);

  // True when the scene object name is exactly "MarakasDouble" or "RhytmBar"
  // (case-sensitive; "RhytmBar" is the content's spelling, "RhythmBar" is not one).
  static bool IsInstrumentControl(std::string_view name);
};

}  // namespace game
