/*
 * Turns quads and triangle lists into few SDL_RenderGeometry calls. Quad builds six vertices and
 * hands them to Triangles, which queues them in batch_ until the texture or the blending changes
 * or the batch would grow too large; Flush then sends the lot. Queued triangles are not on the
 * target yet, so a change of target or clip, or a direct SDL draw, needs a Flush first.
 */
#include "engine/render/render_context.h"

#include <SDL.h>

#include <cstddef>

#include "engine/core/log.h"

namespace engine {

// Flush casts the batch straight to SDL_Vertex, so a layout that drifts apart must fail the build.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));

void ColorBytes(const Color& c, uint8_t out[4]) {
  // Adding 0.5 rounds to the nearest step instead of cutting down: 0.5 gives 127.5 + 0.5 = 128.
  auto b = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
  out[0] = b(c.r);
  out[1] = b(c.g);
  out[2] = b(c.b);
  out[3] = b(c.a);
}

RenderContext::RenderContext(SDL_Renderer* renderer) : renderer_(renderer), sprites_(renderer), texts_(renderer) {
  batch_.reserve(6 * 1024);
}

void RenderContext::Quad(SDL_Texture* texture, const Affine2D& m, const Rect& r, Color tint, float u0, float v0,
                         float u1, float v1) {
  uint8_t c[4];
  ColorBytes(tint, c);
  if (c[3] == 0) return;
  // Local y grows upwards, so the top corners come from yMax and take v0.
  Vector2 tl = m.Apply({r.x, r.yMax()}), tr = m.Apply({r.xMax(), r.yMax()});
  Vector2 br = m.Apply({r.xMax(), r.y}), bl = m.Apply({r.x, r.y});
  Vertex v[6] = {
      {tl.x, tl.y, c[0], c[1], c[2], c[3], u0, v0}, {tr.x, tr.y, c[0], c[1], c[2], c[3], u1, v0},
      {br.x, br.y, c[0], c[1], c[2], c[3], u1, v1}, {tl.x, tl.y, c[0], c[1], c[2], c[3], u0, v0},
      {br.x, br.y, c[0], c[1], c[2], c[3], u1, v1}, {bl.x, bl.y, c[0], c[1], c[2], c[3], u0, v1},
  };
  Triangles(texture, v, 6);
}

void RenderContext::Triangles(SDL_Texture* texture, const Vertex* vertices, int count) {
  if (count <= 0) return;
  if (record_ && !record_->paused) {
    if (record_->runs.empty() || record_->runs.back().texture != texture)
      record_->runs.push_back({texture, record_->vertices.size(), 0});
    record_->runs.back().count += count;
    for (int i = 0; i < count; ++i) {
      Vertex v = vertices[i];
      v.x += record_->shift.x;
      v.y += record_->shift.y;
      record_->vertices.push_back(v);
    }
  }
  // An opaque sprite drawn untinted, or an opaque fill, needs no blending; the software
  // renderer fills it much faster.
  bool blends = !(vertices[0].a == 255 && (!texture || sprites_.IsOpaque(texture)));
  if (!blends && !texture)
    for (int i = 1; i < count && !blends; ++i) blends = vertices[i].a != 255;
  // With 59,998 vertices queued, 6 more would pass the limit, so the queue goes first. A single
  // call above 60,000 is still queued whole.
  if (texture != batchTexture_ || blends != batchBlends_ || batch_.size() + static_cast<size_t>(count) > 60000) Flush();
  if (texture) {
    // The blend mode belongs to the texture, not to the batch, so it may change only after the
    // Flush above has sent what was queued under the old one.
    auto [it, fresh] = blendSet_.try_emplace(texture, true);
    if (fresh || it->second != blends) {
      SDL_SetTextureBlendMode(texture, blends ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      it->second = blends;
    }
  }
  batchTexture_ = texture;
  batchBlends_ = blends;
  batch_.insert(batch_.end(), vertices, vertices + count);
}

void RenderContext::Flush() {
  if (!batch_.empty() && renderer_) {
    // Untextured triangles blend by the renderer's draw mode.
    if (!batchTexture_) SDL_SetRenderDrawBlendMode(renderer_, batchBlends_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(batch_.data()),
                           static_cast<int>(batch_.size()), nullptr, 0) != 0 &&
        !geometryFailureLogged_) {
      geometryFailureLogged_ = true;  // once: it would repeat every frame
      Log::Error("the renderer refused a batch of ", batch_.size(), " vertices: ", SDL_GetError());
    }
    ++drawCalls_;
  }
  batch_.clear();
  batchTexture_ = nullptr;
}

}  // namespace engine
