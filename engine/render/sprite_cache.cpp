/*
 * Turns the SVG text held by SpriteLibrary into textures at one pixel density and keeps them by
 * name. Get rasterises a missing sprite at once, while Prefetch hands a job to the worker, whose
 * surface becomes a texture later in UploadReady or in Get. Both paths end in MakeTexture, on the
 * calling thread, because the worker never touches the renderer. jobs_, done_, busy_, stop_ and
 * generation_ pass between the threads under mutex_; entries_ and queuedNames_ are used without it
 * and must stay off the worker. Clear drops textures and pending work together, so sizes of two
 * densities never mix.
 */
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
  // The scan reads whole 32-bit pixels, so other depths and formats without an alpha mask answer
  // false, which only costs the faster unblended drawing.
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

// Touches no renderer and no shared state, so the worker may call it.
SDL_Surface* RasteriseSvg(const std::string& svg, int w, int h, std::string& error) {
  // The stream reads svg's bytes in place, so the string must outlive the load. The SVG loader
  // does not close the stream, hence the close below.
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (surface && (surface->w > w || surface->h > h)) {
    // The rasteriser rounds its scaled size up: one stray row or column; keep the size asked for.
    SDL_Surface* exact = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
    if (exact) {
      // Without blending the blit copies alpha as it is instead of mixing the picture into the
      // empty surface. If the exact surface cannot be made, the slightly larger one is kept.
      SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
      SDL_Rect keep{0, 0, w, h};
      SDL_BlitSurface(surface, &keep, exact, nullptr);
      SDL_FreeSurface(surface);
      surface = exact;
    }
  }
  if (surface && (surface->w <= 0 || surface->h <= 0)) {
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  if (!surface) error = IMG_GetError();
  return surface;
}
}  // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info{};
  // A renderer that reports no limit (0) keeps the default of 4096. One that reports 16384 is held
  // to 4096, one that reports 2048 gets 2048.
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0)
    maxTextureSize_ = std::min({4096, info.max_texture_width, info.max_texture_height});
}

SpriteCache::~SpriteCache() {
  // The worker is joined first, so no surface can arrive in done_ after Clear has freed what was
  // there.
  StopWorker();
  Clear();
  if (placeholder_) SDL_DestroyTexture(placeholder_);
}

void SpriteCache::Clear() {
  ++clears_;
  DropPrefetched();
  // Failed sprites all share the one placeholder, so it is skipped here and outlives the entries.
  // References handed out by Get end with this loop.
  for (auto& [name, e] : entries_)
    if (e.texture && e.texture != placeholder_) SDL_DestroyTexture(e.texture);
  entries_.clear();
  opaque_.clear();  // a new texture may take a freed one's address
}

bool SpriteCache::SetDensity(float ppu) {
  if (!(ppu > 0) || !std::isfinite(ppu)) return false;
  // At density 100, values between 80 and 125 change nothing, so a slow zoom does not rasterise on
  // each frame; 125 itself does. The first call finds density_ at 0 and is accepted.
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
    // Halving x and y first makes squares of 2 x 2 pixels: (0,0) is grey, (2,0) magenta, (2,2)
    // grey again.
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

bool SpriteCache::PixelSize(const SpriteSource& src, int& w, int& h) const {
  if (!src.ok || !renderer_) return false;
  float ppu = density_ > 0 ? density_ : 100.0f;
  // Clamped while still a float: a size past the int range does not convert.
  auto pixels = [&](float world) {
    // Rounded up so that a part of a pixel still gets a whole one: 0.5 units at density 75 is
    // 37.5, so 38 pixels. At density 100, 50 units would be 5000 and are capped at 4096; worldSize
    // keeps the full size.
    float p = std::ceil(world * ppu);
    return p >= 1 ? static_cast<int>(std::min(p, static_cast<float>(maxTextureSize_))) : 1;
  };
  w = pixels(src.worldSize.x);
  h = pixels(src.worldSize.y);
  return true;
}

// Takes ownership of surface and frees it whatever the outcome; null means that rasterising
// failed. A source that is not ok gets no warning here, as the library has already logged it.
SpriteTexture SpriteCache::MakeTexture(std::string_view name, SDL_Surface* surface, const std::string& error) {
  const SpriteSource& src = SpriteLibrary::Instance().Get(name);
  SpriteTexture t;
  t.worldSize = src.worldSize;
  if (src.ok && renderer_) {
    if (!surface) {
      Log::Warning("sprite \"", name, "\": ", src.path, " could not be rasterised (", error, "); drawn as a placeholder");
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
  }
  if (surface) SDL_FreeSurface(surface);
  if (!t.texture) {
    t.texture = Placeholder();
    t.width = t.height = 8;
    t.placeholder = true;
  }
  return t;
}

SpriteTexture SpriteCache::Rasterise(std::string_view name) {
  const SpriteSource& src = SpriteLibrary::Instance().Get(name);
  int w = 0, h = 0;
  SDL_Surface* surface = nullptr;
  std::string error;
  if (PixelSize(src, w, h)) {
    surface = RasteriseSvg(src.svg, w, h, error);
    ++rasterisations_;
  }
  return MakeTexture(name, surface, error);
}

// Failures are stored too, as placeholders, so they are not tried again until Clear. The returned
// reference survives later insertions, since the map does not move its elements.
const SpriteTexture& SpriteCache::Get(std::string_view name) {
  // Heterogeneous lookup would avoid this copy; names are short, so it stays simple.
  auto it = entries_.find(std::string(name));
  if (it != entries_.end()) {
    ++hits_;
    return it->second;
  }
  std::string key(name);
  if (queuedNames_.count(key)) {
    // Finished by now? Else the frame rasterises it; the worker's copy is dropped on arrival.
    Done finished;
    bool found = false;
    {
      std::lock_guard lock(mutex_);
      // Only the search and the move happen under the lock; the texture is made after it, so the
      // worker is not held up.
      auto d = std::find_if(done_.begin(), done_.end(), [&](const Done& x) { return x.name == key; });
      if (d != done_.end()) {
        finished = std::move(*d);
        done_.erase(d);
        found = true;
      }
    }
    if (found) {
      // The name leaves the queue only when its result was found. Otherwise it stays until
      // UploadReady meets the late copy and frees it.
      queuedNames_.erase(key);
      ++rasterisations_;
      return entries_.emplace(std::move(key), MakeTexture(name, finished.surface, finished.error)).first->second;
    }
  }
  ++onDemand_;
  SpriteTexture t = Rasterise(name);
  return entries_.emplace(std::move(key), t).first->second;
}

size_t SpriteCache::textureBytes() const {
  size_t bytes = 0;
  for (const auto& [name, t] : entries_)
    if (!t.placeholder) bytes += static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
  return bytes;
}

void SpriteCache::Prefetch(std::string_view name) {
  if (!renderer_) return;
  std::string key(name);
  if (entries_.count(key) || queuedNames_.count(key)) return;
  const SpriteSource& src = SpriteLibrary::Instance().Get(name);
  Job job;
  if (!PixelSize(src, job.width, job.height)) return;  // a placeholder costs nothing
  job.name = key;
  // The job carries its own copy of the text, so the worker does not depend on library sources
  // that may be cleared meanwhile.
  job.svg = src.svg;
  queuedNames_.insert(std::move(key));
  {
    std::lock_guard lock(mutex_);
    job.generation = generation_;
    jobs_.push_back(std::move(job));
  }
  // The thread starts with the first job, so a cache that never prefetches has none. It holds
  // this, which is why the destructor must join it.
  if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
  wake_.notify_one();
}

int SpriteCache::UploadReady(double budgetMs) {
  std::vector<Done> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(done_);
  }
  if (ready.empty()) return 0;
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  int made = 0;
  size_t i = 0;
  for (; i < ready.size(); ++i) {
    // Time is checked between textures, so the last one may overrun: with a budget of 2 ms and 1.5
    // ms each, two are made and the third waits.
    if (made > 0 && static_cast<double>(SDL_GetPerformanceCounter() - start) / ticksPerMs >= budgetMs) break;
    Done& d = ready[i];
    queuedNames_.erase(d.name);
    if (entries_.count(d.name)) {  // rasterised on demand meanwhile
      if (d.surface) SDL_FreeSurface(d.surface);
      continue;
    }
    ++rasterisations_;
    entries_.emplace(d.name, MakeTexture(d.name, d.surface, d.error));
    ++made;
  }
  if (i < ready.size()) {
    // Over budget: the rest wait for the next frame, ahead of what finishes meanwhile.
    std::lock_guard lock(mutex_);
    done_.insert(done_.begin(), std::make_move_iterator(ready.begin() + static_cast<std::ptrdiff_t>(i)),
                 std::make_move_iterator(ready.end()));
  }
  return made;
}

void SpriteCache::FinishPrefetch() {
  {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the worker may have taken the last job and still be
    // rasterising it, which busy_ shows.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }
  while (UploadReady(1e9) > 0) {
  }
}

void SpriteCache::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set before the lock is released, so FinishPrefetch cannot see an empty queue and an idle
    // worker while this job is under way.
    busy_ = true;
    lock.unlock();
    Done d;
    d.name = std::move(job.name);
    d.surface = RasteriseSvg(job.svg, job.width, job.height, d.error);
    lock.lock();
    busy_ = false;
    // A different number means DropPrefetched ran during the rasterising, so the surface may have
    // the wrong size and is freed here.
    if (job.generation == generation_) {
      done_.push_back(std::move(d));
    } else if (d.surface) {
      SDL_FreeSurface(d.surface);
    }
    idle_.notify_all();
  }
}

void SpriteCache::StopWorker() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker about to wait cannot miss it. Jobs still queued are
    // abandoned, but one in progress is finished before the join returns.
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SpriteCache::DropPrefetched() {
  std::lock_guard lock(mutex_);
  // A job the worker holds is in neither jobs_ nor done_, so clearing them cannot reach it; the
  // new number makes the worker discard its result.
  ++generation_;
  jobs_.clear();
  for (Done& d : done_)
    if (d.surface) SDL_FreeSurface(d.surface);
  done_.clear();
  queuedNames_.clear();
}

}  // namespace engine
