#pragma once
// Sprite textures: each SVG rasterised once at the pixel density the screen needs and
// kept by name. A large change of density (a resize, a zoom) rasterises again, lazily;
// nothing is rasterised per frame.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels
  Vector2 worldSize{1, 1};
  bool placeholder = false;   // missing or unreadable: a magenta checker
  bool opaque = false;        // every pixel fully covered (drawn without blending when untinted)
};

class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* renderer);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // Pixels per world unit wanted now. The cache keeps its density until the wanted one
  // differs by more than a quarter, then drops its textures. True when it changed.
  bool SetDensity(float pixelsPerUnit);
  float density() const { return density_; }

  // The texture of a sprite at the cache's density, rasterised on first use.
  // Never null: a sprite that cannot be drawn gets the placeholder.
  const SpriteTexture& Get(std::string_view name);
  void Clear();

  // Counters for tests and benchmarks.
  int rasterisations() const { return rasterisations_; }
  int hits() const { return hits_; }
  size_t size() const { return entries_.size(); }
  // True for a texture of this cache whose pixels are all fully opaque.
  bool IsOpaque(const SDL_Texture* texture) const { return opaque_.count(texture) != 0; }

 private:
  SDL_Texture* Placeholder();
  SpriteTexture Rasterise(std::string_view name);
  SDL_Renderer* renderer_;
  float density_ = 0;
  int maxTextureSize_ = 4096;
  SDL_Texture* placeholder_ = nullptr;
  std::unordered_map<std::string, SpriteTexture> entries_;
  std::unordered_set<const SDL_Texture*> opaque_;
  int rasterisations_ = 0;
  int hits_ = 0;
};

}  // namespace engine
