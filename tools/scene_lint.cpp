// Checks every scene and prefab under an assets folder against the game's component
// registry, and every animator controller (and each Animator against its controller). Usage: scene_lint ASSETS_DIR [-v]
// Exit 0 when all load, 1 when any fails (one line each), 2 on a bad command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/animation/animation_bindings.h"
#include "engine/animation/animator_library.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/core/log.h"
#include "game/game_components.h"

int main(int argc, char** argv) {
  bool verbose = false;
  const char* dir = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else if (!dir && argv[i][0] != '-') {
      dir = argv[i];
    } else {
      dir = nullptr;
      break;
    }
  }
  if (!dir) {
    std::fprintf(stderr, "usage: scene_lint ASSETS_DIR [-v]\n");
    return 2;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::fprintf(stderr, "scene_lint: %s is not a folder\n", dir);
    return 2;
  }

  engine::ComponentRegistry registry;
  RegisterAllComponents(registry);
  engine::ContentLoader loader(dir, registry);
  engine::AnimatorLibrary animators(dir);
  engine::AddAnimationContent(loader, animators);
  if (verbose) {
    std::printf("component types:");
    for (const std::string& name : registry.TypeNames()) std::printf(" %s", name.c_str());
    std::printf("\n");
  }

  std::vector<std::string> errors = loader.CheckAll();
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  size_t files = loader.SceneNames().size() + loader.PrefabNames().size() + animators.Names().size();
  std::printf("scene_lint: %zu files, %zu broken\n", files, errors.size());
  return errors.empty() ? 0 : 1;
}
