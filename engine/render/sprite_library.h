#pragma once
// Where sprites come from: the SVG source of each name, read once, and its world size.
// Knows nothing of textures (see SpriteCache), so it works without a screen.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// 100 SVG pixels make one world unit.
constexpr float kSvgPixelsPerUnit = 100.0f;

struct SpriteSource {
  std::string name;
  std::string path;       // the file it came from; empty when none was found
  std::string svg;        // the file's text
  Vector2 worldSize{1, 1};
  bool ok = false;        // false: missing or unreadable; drawn as a placeholder
};

class SpriteLibrary {
 public:
  // The library of this process.
  static SpriteLibrary& Instance();

  // Folders searched in order for NAME.svg (the app sets assets/sprites). Forgets what was read.
  void SetSearchPaths(std::vector<std::string> dirs);
  const std::vector<std::string>& searchPaths() const { return dirs_; }

  // The source of `name`, read on first use. A missing or unreadable file is logged
  // once (naming it) and gives a source with ok == false and a 1 x 1 world size.
  const SpriteSource& Get(std::string_view name);
  Vector2 WorldSize(std::string_view name) { return Get(name).worldSize; }
  void Clear() {
    sources_.clear();
    expected_.clear();
    expectedSet_.clear();
  }

  // Sprites that will be shown without standing in the scene yet (an animation's frames),
  // in the order first named; the renderer rasterises them ahead of need.
  void Expect(std::string_view name);
  const std::vector<std::string>& expected() const { return expected_; }

 private:
  std::vector<std::string> dirs_;
  std::unordered_map<std::string, std::unique_ptr<SpriteSource>> sources_;
  std::vector<std::string> expected_;
  std::unordered_set<std::string> expectedSet_;
};

// The size in SVG pixels of an SVG document: its viewBox, else its width and height.
// False when the text has no <svg> element or no positive size.
bool ParseSvgSize(std::string_view svg, float& width, float& height);

}  // namespace engine
