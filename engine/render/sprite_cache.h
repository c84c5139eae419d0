#pragma once
// Sprite textures: each SVG rasterised once at the pixel density the screen needs and
// kept by name. A large change of density (a resize, a zoom) rasterises again.
// Sprites asked for ahead of need (Prefetch) are rasterised on a worker thread and made
// textures on the main thread (UploadReady), so a frame that first shows them does not
// wait; one asked for by Get before it is ready is rasterised there and then.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

struct SpriteSource;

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

  // Queues `name` for the worker unless it has its texture or is queued already; sprites
  // are rasterised in the order queued. Main thread only, like everything but the worker.
  void Prefetch(std::string_view name);
  // Makes textures of what the worker has finished, stopping once `budgetMs` has passed
  // (at least one when any is ready). Returns how many it made.
  int UploadReady(double budgetMs);
  // Waits for every queued sprite and makes all their textures (tests, benchmarks).
  void FinishPrefetch();
  // Queued sprites whose textures are not made yet.
  size_t prefetchPending() const { return queuedNames_.size(); }

  // Counters for tests and benchmarks.
  int rasterisations() const { return rasterisations_; }
  // Rasterisations Get had to do itself: each one a frame waited for.
  int onDemandRasterisations() const { return onDemand_; }
  int hits() const { return hits_; }
  // How many times the textures were dropped (Clear, a density change): a texture made
  // later may take a dropped one's address.
  unsigned clears() const { return clears_; }
  size_t size() const { return entries_.size(); }
  // The pixels of the textures kept, four bytes each.
  size_t textureBytes() const;
  // True for a texture of this cache whose pixels are all fully opaque.
  bool IsOpaque(const SDL_Texture* texture) const { return opaque_.count(texture) != 0; }

 private:
  struct Job {
    std::string name;
    std::string svg;
    int width = 0, height = 0;
    unsigned generation = 0;
  };
  struct Done {
    std::string name;
    SDL_Surface* surface = nullptr;  // null when the rasteriser failed
    std::string error;
  };

  SDL_Texture* Placeholder();
  SpriteTexture Rasterise(std::string_view name);
  SpriteTexture MakeTexture(std::string_view name, SDL_Surface* surface, const std::string& error);
  bool PixelSize(const SpriteSource& src, int& w, int& h) const;
  void WorkerLoop();
  void StopWorker();
  void DropPrefetched();

  SDL_Renderer* renderer_;
  float density_ = 0;
  int maxTextureSize_ = 4096;
  SDL_Texture* placeholder_ = nullptr;
  std::unordered_map<std::string, SpriteTexture> entries_;
  std::unordered_set<const SDL_Texture*> opaque_;
  int rasterisations_ = 0;
  int onDemand_ = 0;
  int hits_ = 0;
  unsigned clears_ = 0;

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;  // a job queued, or stop
  std::condition_variable idle_;  // a job finished
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  unsigned generation_ = 0;  // bumped by Clear: results of older jobs are dropped
  bool busy_ = false;        // the worker holds a job
  bool stop_ = false;
  std::thread worker_;
  std::unordered_set<std::string> queuedNames_;  // main thread: queued, texture not yet made
};

}  // namespace engine
