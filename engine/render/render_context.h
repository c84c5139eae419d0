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

// The triangles a frame sends, in screen pixels, joined into runs of one texture: what a
// bare renderer would draw for the same picture (benchmarks draw it again to compare).
struct DrawRecord {
  struct Run {
    SDL_Texture* texture;
    size_t first;
    int count;
  };
  std::vector<Vertex> vertices;
  std::vector<Run> runs;
  Vector2 shift{0, 0};  // added to what is recorded: a layer drawn off the screen lands there
  bool paused = false;  // the masks' own shapes are not part of the picture
  void Clear() {
    vertices.clear();
    runs.clear();
  }
};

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
  // Records every triangle from now on into `record` (null: stops).
  void SetRecord(DrawRecord* record) { record_ = record; }
  DrawRecord* record() const { return record_; }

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
  DrawRecord* record_ = nullptr;
};

}  // namespace engine
