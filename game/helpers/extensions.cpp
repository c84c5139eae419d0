#include "game/helpers/extensions.h"

#include <charconv>

namespace game {

void Extensions::WriteInt(std::string& text, int32_t value) {
  char buf[16];
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  text.assign(buf, end);
}

bool Extensions::IsInstrumentControl(std::string_view name) {
  return name == "MarakasDouble" || name == "RhytmBar";
}

}  // namespace game
