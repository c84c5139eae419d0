#pragma once
// What drawing needs: the SDL renderer, the sprite and text caches, and a small batcher
// that joins consecutive triangles of one texture into one draw call.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/affine2d.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/text_cache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Laid out like SDL_Vertex: screen position in pixels, colour, texture coordinates.
struct Vertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

// A colour as the 8-bit channels the renderer takes, each clamped to [0, 1] first.
void ColorBytes(const Color& c, uint8_t out[4]);

class RenderContext {
 public:
  explicit RenderContext(SDL_Renderer* renderer);
  SDL_Renderer* renderer() const { return renderer_; }
  SpriteCache& sprites() { return sprites_; }
  TextCache& texts() { return texts_; }

  // A textured quad: the local rectangle `local` (y up) mapped by `toScreen`, the
  // texture's u in [u0, u1] left to right and v in [v0, v1] top to bottom, tinted.
  // A null texture fills with the colour.
  void Quad(SDL_Texture* texture, const Affine2D& toScreen, const Rect& local, Color tint,
            float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
  // Triangles (three vertices each) of one texture.
  void Triangles(SDL_Texture* texture, const Vertex* vertices, int count);
  // Sends what is queued to the renderer; needed before any direct SDL call.
  void Flush();

  int drawCalls() const { return drawCalls_; }
  void ResetCounters() { drawCalls_ = 0; }

 private:
  SDL_Renderer* renderer_;
  SpriteCache sprites_;
  TextCache texts_;
  SDL_Texture* batchTexture_ = nullptr;
  bool batchBlends_ = true;
  std::unordered_map<const SDL_Texture*, bool> blendSet_;  // the blend each texture was last given
  std::vector<Vertex> batch_;
  int drawCalls_ = 0;
  bool geometryFailureLogged_ = false;
};

}  // namespace engine
