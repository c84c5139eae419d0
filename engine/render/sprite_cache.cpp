#include "engine/render/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/sprite_library.h"

namespace engine {

namespace {
// Scanned once per rasterisation: a software renderer fills opaque pixels far faster unblended.
bool FullyOpaque(SDL_Surface* surface) {
  const SDL_PixelFormat* f = surface->format;
  if (f->BytesPerPixel != 4 || f->Amask == 0) return false;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  bool opaque = true;
  for (int y = 0; y < surface->h && opaque; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return opaque;
}
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
    maxTextureSize_ = std::min({4096, info.max_texture_width, info.max_texture_height});
}

SpriteCache::~SpriteCache() {
  Clear();
  if (placeholder_) SDL_DestroyTexture(placeholder_);
}

void SpriteCache::Clear() {
  for (auto& [name, e] : entries_)
    if (e.texture && e.texture != placeholder_) SDL_DestroyTexture(e.texture);
  entries_.clear();
  opaque_.clear();  // a new texture may take a freed one's address
}

bool SpriteCache::SetDensity(float ppu) {
  if (!(ppu > 0) || !std::isfinite(ppu)) return false;
  if (density_ > 0 && ppu < density_ * 1.25f && ppu > density_ / 1.25f) return false;
  density_ = ppu;
  Clear();
  return true;
}

SDL_Texture* SpriteCache::Placeholder() {
  if (placeholder_ || !renderer_) return placeholder_;
  // 8 x 8 checker of magenta and dark grey: impossible to mistake for art.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < 8; ++x) row[x] = ((x / 2 + y / 2) % 2) ? 0xFFFF00FFu : 0xFF202020u;
  }
  placeholder_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (placeholder_) {
    SDL_SetTextureBlendMode(placeholder_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
  }
  return placeholder_;
}

SpriteTexture SpriteCache::Rasterise(std::string_view name) {
  const SpriteSource& src = SpriteLibrary::Instance().Get(name);
  SpriteTexture t;
  t.worldSize = src.worldSize;
  if (src.ok && renderer_) {
    float ppu = density_ > 0 ? density_ : 100.0f;
    // Clamped while still a float: a size past the int range does not convert.
    auto pixels = [&](float world) {
      float p = std::ceil(world * ppu);
      return p >= 1 ? static_cast<int>(std::min(p, static_cast<float>(maxTextureSize_))) : 1;
    };
    int w = pixels(src.worldSize.x), h = pixels(src.worldSize.y);
    SDL_RWops* rw = SDL_RWFromConstMem(src.svg.data(), static_cast<int>(src.svg.size()));
    SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    ++rasterisations_;
    if (surface && (surface->w > w || surface->h > h)) {
      // The rasteriser rounds its scaled size up: one stray row or column; keep the size asked for.
      SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
      if (exact) {
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
        SDL_Rect keep{0, 0, w, h};
        SDL_BlitSurface(surface, &keep, exact, nullptr);
        SDL_FreeSurface(surface);
        surface = exact;
      }
    }
    if (!surface || surface->w <= 0 || surface->h <= 0) {
      Log::Warning("sprite \"", name, "\": ", src.path, " could not be rasterised (", IMG_GetError(), "); drawn as a placeholder");
    } else {
      t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      if (!t.texture) {
        Log::Warning("sprite \"", name, "\": no texture (", SDL_GetError(), "); drawn as a placeholder");
      } else {
        t.width = surface->w;
        t.height = surface->h;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        t.opaque = FullyOpaque(surface);
        if (t.opaque) opaque_.insert(t.texture);
      }
    }
    if (surface) SDL_FreeSurface(surface);
  }
  if (!t.texture) {
    t.texture = Placeholder();
    t.width = t.height = 8;
    t.placeholder = true;
  }
  return t;
}

const SpriteTexture& SpriteCache::Get(std::string_view name) {
  // Heterogeneous lookup would avoid this copy; names are short, so it stays simple.
  auto it = entries_.find(std::string(name));
  if (it != entries_.end()) {
    ++hits_;
    return it->second;
  }
  SpriteTexture t = Rasterise(name);
  return entries_.emplace(std::string(name), t).first->second;
}

}  // namespace engine
