// libFuzzer target: the headless script parser on any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::Script script = app::ParseScript(std::string(reinterpret_cast<const char*>(data), size));
  // A script that reads stays within its bounds.
  for (const app::ScriptCommand& c : script.commands)
    if (c.count < 0 || c.count > app::kMaxFrames || c.seconds < 0 || c.seconds > app::kMaxWaitSeconds) __builtin_trap();
  return 0;
}
