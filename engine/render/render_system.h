#pragma once
// The frame system that draws: each frame (the Render step of the loop) it clears to the
// main camera's background, draws the world of the active and the kept scene through the
// main camera in draw order (engine/render/draw_order.h), then each screen layer (the UI),
// then presents.

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/render/draw_order.h"
#include "engine/render/render_context.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Camera;

// Something drawn in screen space after the world (the UI).
class ScreenLayer {
 public:
  virtual ~ScreenLayer() = default;
  virtual void DrawScreen(RenderContext& context) = 0;
};

class RenderSystem : public FrameSystem {
 public:
  explicit RenderSystem(SDL_Renderer* renderer);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The loop's Render step: DrawFrame, then present when presenting.
  void Render() override;
  // Draws the whole picture into the renderer's back buffer without presenting.
  void DrawFrame();
  // Draws the current state again and saves it as PNG (the picture the screen shows).
  bool SaveScreenshot(const std::string& path);
  // Draws the current state and reads it back, for a picture the game keeps (a photo);
  // the drawing is left in the back buffer. `what` names it in log lines.
  bool Capture(ScreenPixels& out, const std::string& what);
  // The render system of the game's screen (the latest made), or null.
  static RenderSystem* Main();
  // Tests and benchmarks may draw without presenting.
  void SetPresentEachFrame(bool on) { present_ = on; }
  // On a new scene or density, every sprite the scenes draw is queued for the sprite
  // cache's worker, nearest the view first, after the frame has drawn what it shows;
  // ahead of them, and later as they become known, the sprites the library expects
  // (animation frames).
  // Each frame then makes textures of the finished ones within a small budget.
  // Off, sprites are rasterised by the frame that first shows them (benchmarks compare).
  void SetPrefetch(bool on) { prefetch_ = on; }
  static constexpr double kUploadBudgetMs = 2.0;

  void AddScreenLayer(ScreenLayer* layer);
  void RemoveScreenLayer(ScreenLayer* layer);

  RenderContext& context() { return context_; }

  struct FrameStats {
    int drawn = 0;       // renderers, labels and particle systems drawn
    int culled = 0;      // sprites outside the view
    int drawCalls = 0;
    int maskedRuns = 0;  // runs of masked renderers (two extra passes each)
  };
  const FrameStats& lastFrame() const { return stats_; }

 private:
  void DrawWorld(const Camera& cam);
  void PrefetchScenes(const std::vector<const Scene*>& scenes, const Rect& view);
  void DrawItem(const DrawItem& item, const Affine2D& toScreen, float ppu);
  void DrawSprite(const SpriteRenderer& sr, const Affine2D& m);
  // Draws the masked run starting at `begin`; returns the index after it.
  size_t DrawMaskedRun(size_t begin, const Affine2D& toScreen, float ppu);
  bool EnsureTargets(int w, int h);
  SDL_Texture* Dot();

  SDL_Renderer* renderer_;
  RenderContext context_;
  std::vector<ScreenLayer*> layers_;
  DrawList list_;
  std::vector<Vertex> scratch_;
  SDL_Texture* layerTarget_ = nullptr;
  SDL_Texture* maskTarget_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  bool masksUnsupported_ = false;
  SDL_Texture* dot_ = nullptr;
  bool present_ = true;
  bool prefetch_ = true;
  const Scene* prefetchedScene_ = nullptr;  // the active scene whose sprites were queued
  size_t expectedQueued_ = 0;               // of SpriteLibrary::expected()
  DrawList prefetchList_;
  bool warnedNoCamera_ = false;
  FrameStats stats_;
};

}  // namespace engine
