/*
 * Times ContentLoader on a large scene that the benchmark generates itself. It writes a prefab and
 * a scene as JSON into a fresh temporary folder, registers the fields of Prop, loads the scene
 * once per iteration and removes the folder at the end. The field names registered must match the
 * keys in the JSON.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"

using namespace engine;

namespace {

// The prefab sets weight and shadow, each instance sets isOn and holder, and offset keeps its
// default.
struct Prop : ComponentBase<Prop> {
  static constexpr const char* kTypeName = "Prop";
  bool isOn = false;
  float weight = 1;
  Vector3 offset;
  SceneObject* shadow = nullptr;
  SceneObject* holder = nullptr;
};

// A school-sized scene: 10 sections of 10 layers of 20 prop instances (3 objects each),
// every prop pointing into its own copy and at its layer.
void BM_LoadScene(benchmark::State& state) {
  // mkdtemp replaces the X's in place, so the string must be writable and holds the real folder
  // name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "content_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temp folder");
    return;
  }
  std::filesystem::path assets = std::filesystem::path(pattern) / "assets";
  std::filesystem::create_directories(assets / "scenes");
  std::filesystem::create_directories(assets / "prefabs");
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before anything loads it.
  std::ofstream(assets / "prefabs" / "Prop.json")
      << R"({"components": [{"type": "Prop", "weight": 2, "shadow": "Shadow"}],
            "children": [{"name": "Shadow", "position": [0, -0.5]}, {"name": "Label", "active": false}]})";
  std::string text = R"({"objects": [{"name": "SectionsContainer", "children": [)";
  for (int s = 0; s < 10; ++s) {
    // The comma goes in front of every entry but the first, which keeps the JSON valid.
    text += (s ? "," : "") + std::string(R"({"name": "S)") + std::to_string(s) + R"(", "children": [)";
    for (int l = 0; l < 10; ++l) {
      std::string layer = "/SectionsContainer/S" + std::to_string(s) + "/L" + std::to_string(l);
      text += (l ? "," : "") + std::string(R"({"name": "L)") + std::to_string(l) + R"(", "children": [)";
      for (int p = 0; p < 20; ++p)
        text += (p ? "," : "") + std::string(R"({"prefab": "Prop", "name": "P)") + std::to_string(p) +
                R"(", "position": [1.5, 2], "components": [{"type": "Prop", "isOn": true, "holder": ")" + layer + R"("}]})";
      text += "]}";
    }
    text += "]}";
  }
  text += "]}]}";
  std::ofstream(assets / "scenes" / "Big.json") << text;

  ComponentRegistry registry;
  registry.Add<Prop>()
      .Field("isOn", &Prop::isOn)
      .Field("weight", &Prop::weight)
      .Field("offset", &Prop::offset)
      .Field("shadow", &Prop::shadow)
      .Field("holder", &Prop::holder);
  ContentLoader loader(assets, registry);
  for (auto _ : state) {
    // The scene is destroyed at the end of each pass, so the measured time includes tearing it
    // down.
    std::unique_ptr<Scene> scene = loader.LoadScene("Big");
    if (!scene) state.SkipWithError("the scene did not load");
    benchmark::DoNotOptimize(scene.get());
  }
  // One container, 10 sections, 100 layers and 2000 props of 3 objects: 6111.
  state.counters["objects"] = 1 + 10 + 100 + 2000 * 3;
  std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace
