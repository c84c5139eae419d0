// libFuzzer target: the scene and prefab loader on any file. The input is a scene, or
// (first byte odd) a prefab that a scene places twice. The game's own prefabs are
// there too, so a fuzzed scene can instantiate and override them.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/game_components.h"

namespace {

struct Fixture {
  std::filesystem::path assets;
  engine::ComponentRegistry registry;
  engine::Runtime runtime;
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz_content_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    assets = pattern;
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "prefabs");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SCHOOL_SOURCE_ASSETS) / "prefabs"))
      std::filesystem::create_symlink(entry.path(), assets / "prefabs" / entry.path().filename());
    RegisterAllComponents(registry);
    engine::Log::SetLevel(engine::LogLevel::Off);
  }
  void Write(const std::filesystem::path& file, const char* data, size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept to the end (libFuzzer exits without unwinding); its folder goes at exit.
  static Fixture* f = [] {
    static Fixture* made = new Fixture();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made->assets, ec);
    });
    return made;
  }();
  if (size == 0) return 0;
  const char* text = reinterpret_cast<const char*>(data) + 1;
  if (data[0] % 2) {
    f->Write(f->assets / "prefabs" / "FuzzPrefab.json", text, size - 1);
    const std::string scene = R"({"objects": [{"prefab": "FuzzPrefab"}, {"prefab": "FuzzPrefab", "name": "Again"}]})";
    f->Write(f->assets / "scenes" / "Fuzz.json", scene.data(), scene.size());
  } else {
    f->Write(f->assets / "scenes" / "Fuzz.json", text, size - 1);
  }
  engine::ContentLoader loader(f->assets, f->registry);  // a new one: no prefab cached from the last input
  std::string error;
  (void)loader.LoadScene("Fuzz", 0, error);
  return 0;
}
