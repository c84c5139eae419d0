/*
 * Writes integers into labels and recognises two instrument names by exact comparison.
 */
#include "game/helpers/extensions.h"

#include <charconv>

#include "engine/render/text_label.h"

namespace game {

void Extensions::WriteInt(engine::TextLabel& text, int32_t value) {
  // The longest int32_t, "-2147483648", takes 11 characters, so the conversion always fits.
  char buf[16];
  auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  text.text.assign(buf, end);
}

bool Extensions::IsInstrumentControl(std::string_view name) {
  return name == "MarakasDouble" || name == "RhytmBar";
}

}  // namespace game
