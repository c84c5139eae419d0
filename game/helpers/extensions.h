#pragma once
// Small helpers shared by the game.

#include <cstdint>
#include <string_view>

namespace engine {
class TextLabel;
}

namespace game {

struct Extensions {
  // Sets a world text's content to the decimal form of `value` ("-12").
  static void WriteInt(engine::TextLabel& text, int32_t value);

  // True when the scene object name is exactly "MarakasDouble" or "RhytmBar"
  // (case-sensitive; "RhytmBar" is the content's spelling, "RhythmBar" is not one).
  static bool IsInstrumentControl(std::string_view name);
};

// Object names are matched by what they contain ("CharacterBusSeat2" contains "CharacterBusSeat").
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace game
