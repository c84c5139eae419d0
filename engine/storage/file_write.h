#pragma once
// Files the game writes whole (state dumps, screenshots): a failed write (a full disk,
// an unwritable folder) leaves the old file, or none, never a short or empty one.

#include <string>
#include <string_view>

namespace engine {

// Writes `bytes` to a temporary file beside `path`, then renames it over `path`.
// False, with the reason in the developer log, when any step fails.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);

}  // namespace engine
