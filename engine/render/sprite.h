#pragma once
// A sprite: an SVG file of assets/sprites by name ("Apple" is assets/sprites/Apple.svg).
// Its world size is its viewBox size / 100, its pivot the centre.

#include <string>

namespace engine {

struct Sprite {
  std::string name;
  Sprite() = default;
  Sprite(std::string n) : name(std::move(n)) {}  // NOLINT: a sprite is written as its name
  Sprite(const char* n) : name(n) {}             // NOLINT
  bool empty() const { return name.empty(); }
  bool operator==(const Sprite& o) const = default;
};

}  // namespace engine
