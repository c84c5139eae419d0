// libFuzzer target: any text read back as any kind of saved record. The first byte picks
// the kind; the reader must give a value or a reason, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "game/saved/custom_json_converter.h"

namespace {

template <typename T> void ReadAs(std::string_view text) {
  auto read = game::CustomJsonConverter::Read<T>(text);
  // What reads must write and read again.
  if (read.value) (void)game::CustomJsonConverter::Read<T>(game::CustomJsonConverter::SerializeObject(*read.value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  engine::Log::SetLevel(engine::LogLevel::Off);
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  using namespace game;
  switch (data[0] % 8) {
    case 0: ReadAs<MovableModel>(text); break;
    case 1: ReadAs<UnmovableModel>(text); break;
    case 2: ReadAs<CharacterModel>(text); break;
    case 3: ReadAs<PaintingModel>(text); break;
    case 4: ReadAs<std::vector<MovableModel>>(text); break;
    case 5: ReadAs<std::vector<CharacterModel>>(text); break;
    case 6: ReadAs<std::map<std::string, bool>>(text); break;
    default: ReadAs<engine::Vector3>(text); break;
  }
  return 0;
}
