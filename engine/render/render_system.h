#pragma once
// The frame system that draws: each frame (the Render step of the loop) it clears to the
// main camera's background, draws the world of the active and the kept scene through the
// main camera in draw order (engine/render/draw_order.h), then each screen layer (the UI),
// then presents.

#include <functional>
#include <optional>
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
  // A picture taken at the loop's own draw, so that keeping it costs one read-back and
  // no second draw: the next Render runs `before`, draws, reads back what it drew
  // (before presenting) and hands it to `done` (false when the read failed, logged).
  // Only where the loop draws each frame (SetDrawnByLoop); one at a time: false while
  // one waits.
  struct CaptureRequest {
    std::string what;  // names it in log lines
    std::function<void()> before;
    std::function<void(bool ok, ScreenPixels& pixels)> done;
  };
  bool RequestCapture(CaptureRequest request);
  void SetDrawnByLoop(bool on) { drawnByLoop_ = on; }
  bool drawnByLoop() const { return drawnByLoop_; }
  // The render system of the game's screen (the latest made), or null. While there is
  // none, the maker set here (a headless run opens its renderer when first needed) is
  // asked for one; null clears it.
  static RenderSystem* Main();
  static void SetMainMaker(std::function<RenderSystem*()> maker);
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
  const SubtreeBoundsCache& subtreeBounds() const { return subtrees_; }

 private:
  void DrawWorld(const Camera& cam);
  void PrefetchScenes(const std::vector<const Scene*>& scenes, const Rect& view);
  void DrawItem(const DrawItem& item, const Affine2D& toScreen, float ppu);
  void DrawSprite(const SpriteRenderer& sr, const Affine2D& m);
  // A run of renderers of one mask and group, and how it reaches the screen.
  struct MaskedRun {
    size_t begin = 0, end = 0;       // the run's place in the list: [begin, end)
    std::vector<size_t> run, later;  // the run's items; unmasked ones moved after it
    std::vector<MaskItem> shapes;    // the masks that cut it
    bool inside = true;
    struct {
      int x = 0, y = 0, w = 0, h = 0;
    } region;                        // on the screen, in pixels
    enum class Way { Nothing, Plain, Clipped, Layer } way = Way::Nothing;
    SDL_Texture* layer = nullptr;    // Way::Layer: the run cut by its masks, premultiplied
  };
  MaskedRun PlanMaskedRun(size_t begin, const Affine2D& toScreen);
  // Everything a layered run's picture depends on, or empty when it cannot be told
  // (text and particles change without a sign): an unchanged run keeps its layer.
  std::vector<float> LayerSignature(const MaskedRun& m, const Affine2D& toScreen);
  // Draws each layered run, cut by its masks, into a texture of its own, all before the
  // screen is touched: the screen is then drawn in one go, each switch of target costing
  // a software renderer a pass over what is queued.
  void PrepareLayers(const Affine2D& toScreen, float ppu);
  void DrawMaskedRun(const MaskedRun& m, const Affine2D& toScreen, float ppu);
  // The texture of layer `k` at least w x h, and the mask target likewise; null when the
  // renderer cannot draw into textures (then masks clip to their bounding box).
  SDL_Texture* LayerTarget(size_t k, int w, int h);
  bool EnsureMaskTarget(int w, int h);
  SDL_Texture* Dot();

  SDL_Renderer* renderer_;
  RenderContext context_;
  std::vector<ScreenLayer*> layers_;
  DrawList list_;
  SubtreeBoundsCache subtrees_;  // rooms outside the view are passed over whole
  std::vector<Vertex> scratch_;
  struct Target {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::vector<float> drawn;  // the signature of what it holds; empty: nothing known
  };
  std::vector<Target> layerTargets_;  // one a layered run of the frame, kept
  Target maskTarget_;
  std::vector<MaskedRun> maskedRuns_;  // this frame's, in drawing order
  unsigned spriteClears_ = 0;          // the sprite cache's, when the layers were drawn
  bool masksUnsupported_ = false;
  SDL_Texture* dot_ = nullptr;
  bool present_ = true;
  bool prefetch_ = true;
  bool drawnByLoop_ = false;
  std::optional<CaptureRequest> capture_;
  const Scene* prefetchedScene_ = nullptr;  // the active scene whose sprites were queued
  size_t expectedQueued_ = 0;               // of SpriteLibrary::expected()
  DrawList prefetchList_;
  bool warnedNoCamera_ = false;
  FrameStats stats_;
};

}  // namespace engine
