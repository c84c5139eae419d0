/*
 * Draws a frame: the world through the main camera, then the screen layers in the order they were
 * added; Render also serves a pending capture and presents. DrawWorld collects list_, and
 * PrepareLayers plans the masked runs in it and draws their off-screen layers before the screen is
 * cleared. The main pass then walks list_ by index and hands each planned run to DrawMaskedRun, so
 * list_ and maskedRuns_ must stay unchanged between the two steps. Layer textures are kept across
 * frames with a signature of what they hold, and an unchanged layer is not drawn again.
 */
#include "engine/render/render_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/text_label.h"

namespace engine {

namespace {

// Layer colour and alpha times the mask's alpha (inside) or its complement (outside).
SDL_BlendMode MaskBlend(bool inside) {
  // The source factor is zero, so the mask adds no colour and only scales what is there: a mask
  // alpha of 0.25 keeps a quarter of the layer inside, three quarters outside.
  SDL_BlendFactor f = inside ? SDL_BLENDFACTOR_SRC_ALPHA : SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, f, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO, f,
                                    SDL_BLENDOPERATION_ADD);
}

// A layer drawn with ordinary blending onto transparent black holds premultiplied colour.
SDL_BlendMode PremultipliedOver() {
  // The source factor is one because alpha is already multiplied in: white at alpha 0.5 is stored
  // as 0.5, and multiplying again would show it at 0.25.
  return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

void ClearRegion(SDL_Renderer* r, const SDL_Rect& region) {
  // Without blending the transparent fill overwrites the pixels; blended, it would leave them as
  // they were.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderFillRect(r, &region);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
}


}  // namespace

namespace {
// The system built last, not owned here.
RenderSystem* gMain = nullptr;
// A static inside the function is built on first use, so a maker can be set even while other
// statics are still being initialised.
std::function<RenderSystem*()>& MainMaker() {
  static std::function<RenderSystem*()> maker;
  return maker;
}
}  // namespace

RenderSystem::RenderSystem(SDL_Renderer* renderer) : renderer_(renderer), context_(renderer) { gMain = this; }

RenderSystem* RenderSystem::Main() {
  // The maker's result is ignored: it is the constructor that sets gMain. A maker that builds
  // nothing leaves null and runs again on the next call.
  if (!gMain && MainMaker()) MainMaker()();
  return gMain;
}

void RenderSystem::SetMainMaker(std::function<RenderSystem*()> maker) { MainMaker() = std::move(maker); }

bool RenderSystem::Capture(ScreenPixels& out, const std::string& what) {
  DrawFrame();
  return ReadRendererPixels(renderer_, out, what);
}

RenderSystem::~RenderSystem() {
  // A newer system may have taken over as main, and destroying an older one must not unset it.
  if (gMain == this) gMain = nullptr;
  for (Target& t : layerTargets_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  if (maskTarget_.texture) SDL_DestroyTexture(maskTarget_.texture);
  if (dot_) SDL_DestroyTexture(dot_);
}

void RenderSystem::AddScreenLayer(ScreenLayer* layer) {
  // Adding a layer twice has no effect. The pointer is not owned, so a layer must be removed
  // before it is destroyed.
  if (std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
}

void RenderSystem::RemoveScreenLayer(ScreenLayer* layer) { std::erase(layers_, layer); }

bool RenderSystem::RequestCapture(CaptureRequest request) {
  // One request is held at a time; another is refused until Render takes the first out.
  if (!drawnByLoop_ || capture_ || !request.done) return false;
  capture_ = std::move(request);
  return true;
}

void RenderSystem::Render() {
  if (capture_) {
    // Taken out first: `before` and `done` may ask for the next one.
    CaptureRequest request = std::move(*capture_);
    // A moved-from optional still counts as full, so without the reset a request made inside the
    // callbacks would be refused.
    capture_.reset();
    if (request.before) request.before();
    DrawFrame();
    ScreenPixels pixels;
    const bool ok = renderer_ && ReadRendererPixels(renderer_, pixels, request.what);
    // Called on failure too, with ok false, and before the present, after which the back buffer's
    // content is no longer defined.
    request.done(ok, pixels);
  } else {
    DrawFrame();
  }
  if (present_ && renderer_) SDL_RenderPresent(renderer_);
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
  DrawFrame();
  return SaveRendererPng(renderer_, path);
}

void RenderSystem::DrawFrame() {
  // Reset before the renderer check, so a system without a renderer reports zeros rather than old
  // counts.
  stats_ = {};
  if (!renderer_) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w != Screen::width() || h != Screen::height()) Screen::Set(w, h, Screen::dpi());
  // The frame starts from a known state, whatever target, clip or blend mode earlier drawing left
  // behind.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  context_.ResetCounters();

  Camera* cam = Camera::main();
  if (cam) {
    DrawWorld(*cam);  // clears the screen itself, once its layers are drawn
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (!warnedNoCamera_) Log::Warning("no camera: the world is not drawn");
    warnedNoCamera_ = true;
  }
  context_.Flush();
  for (ScreenLayer* layer : layers_) {
    layer->DrawScreen(context_);
    // Flushed after each layer, so that direct SDL calls in the next one land on top of this one's
    // triangles.
    context_.Flush();
  }
  // Read after the last Flush, since Flush is what counts the calls.
  stats_.drawCalls = context_.drawCalls();
  context_.texts().EndFrame();
}

void RenderSystem::DrawWorld(const Camera& cam) {
  float ppu = cam.pixelsPerUnit();
  // Comes before the sprite lookups of this frame, which depend on the density.
  bool newDensity = context_.sprites().SetDensity(ppu);
  if (prefetch_) context_.sprites().UploadReady(kUploadBudgetMs);
  Affine2D toScreen = cam.WorldToScreenMatrix();
  Rect view = cam.viewRect();
  std::vector<const Scene*> scenes;
  if (Runtime::HasCurrent()) {
    Runtime& rt = Runtime::Current();
    scenes = {rt.activeScene(), &rt.persistentScene()};
  }
  CollectDrawList(scenes, list_, &view, &subtrees_);
  stats_.culled = list_.culled;
  // Done before the clear, so the pass below stays on the screen target from start to end.
  PrepareLayers(toScreen, ppu);
  uint8_t bg[4];
  ColorBytes(cam.backgroundColor, bg);
  SDL_SetRenderDrawColor(renderer_, bg[0], bg[1], bg[2], 255);
  SDL_RenderClear(renderer_);
  const auto& items = list_.items;
  size_t nextRun = 0;
  for (size_t i = 0; i < items.size();) {
    // Runs are stored in rising order of begin, so one cursor finds them. After a run the loop
    // jumps to its end, because DrawMaskedRun has also dealt with the unmasked items in between.
    if (nextRun < maskedRuns_.size() && maskedRuns_[nextRun].begin == i) {
      const MaskedRun& m = maskedRuns_[nextRun++];
      DrawMaskedRun(m, toScreen, ppu);
      i = m.end;
      continue;
    }
    DrawItem(items[i], toScreen, ppu);
    ++i;
  }
  if (!prefetch_) return;
  // Animation frames first: they may be wanted on the next frame anywhere in the row.
  const std::vector<std::string>& expected = SpriteLibrary::Instance().expected();
  const Scene* active = scenes.empty() ? nullptr : scenes.front();
  const bool again = newDensity || active != prefetchedScene_;
  if (again || expectedQueued_ > expected.size()) expectedQueued_ = 0;  // textures dropped, or a library cleared
  // The cursor lasts across frames, so only new names are queued: with 7 of 10 done, this frame
  // asks for 3.
  for (; expectedQueued_ < expected.size(); ++expectedQueued_) context_.sprites().Prefetch(expected[expectedQueued_]);
  if (again) {
    prefetchedScene_ = active;
    PrefetchScenes(scenes, view);
  }
}

void RenderSystem::PrefetchScenes(const std::vector<const Scene*>& scenes, const Rect& view) {
  // No view is passed, so sprites beyond the camera's edges are wanted too. A list of its own
  // keeps list_ intact.
  CollectDrawList(scenes, prefetchList_, nullptr);
  struct Wanted {
    float distance;
    // Points into the component, so it is good only while this call runs.
    const std::string* name;
  };
  std::vector<Wanted> wanted;
  Vector2 centre = view.center();
  auto want = [&](const std::string& name, const Affine2D& world) {
    // Distance is measured to the object's origin, not to its edge: an offset of (3, 4) from the
    // view's centre counts as 5.
    if (!name.empty()) wanted.push_back({std::hypot(world.tx - centre.x, world.ty - centre.y), &name});
  };
  for (const engine::DrawItem& item : prefetchList_.items) {
    if (item.kind == DrawKind::Sprite) want(static_cast<const SpriteRenderer*>(item.component)->sprite.name, item.world);
    if (item.kind == DrawKind::Particles) want(static_cast<const ParticleSystem*>(item.component)->sprite.name, item.world);
  }
  for (const MaskItem& m : prefetchList_.masks) want(m.mask->sprite.name, m.world);
  // Nearest first, so what may scroll into view soon is asked for early; equal distances keep
  // their draw order.
  std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.distance < b.distance; });
  for (const Wanted& w : wanted) context_.sprites().Prefetch(*w.name);
}

// The type is written engine::DrawItem because this method hides its name inside the class. The
// matrix may lead to the screen or to an off-screen layer.
void RenderSystem::DrawItem(const engine::DrawItem& item, const Affine2D& toScreen, float ppu) {
  ++stats_.drawn;
  Affine2D m = toScreen * item.world;
  switch (item.kind) {
    case DrawKind::Sprite: DrawSprite(*static_cast<const SpriteRenderer*>(item.component), m); break;
    case DrawKind::Text: {
      const auto& tl = *static_cast<const TextLabel*>(item.component);
      // Written as a negation so that NaN is turned away along with zero and negative sizes.
      if (!(tl.fontSize > 0)) return;
      // The text is rasterised at its size in pixels, within 4 to 512. Beyond those limits the
      // texture is stretched by upp below: size 0.02 at 100 pixels per unit rounds to 2, is raised
      // to 4, and upp becomes 0.005, so 4 pixels still span 0.02 units.
      int px = std::clamp(static_cast<int>(std::lround(tl.fontSize * ppu)), 4, 512);
      int wrap = tl.maxWidth > 0 ? static_cast<int>(std::lround(tl.maxWidth * ppu)) : 0;
      const TextTexture* t = context_.texts().Get(tl.text, px, wrap, tl.alignment);
      if (!t) return;
      float upp = tl.fontSize / static_cast<float>(px);
      float tw = static_cast<float>(t->width) * upp, th = static_cast<float>(t->height) * upp;
      // The object's position is the left edge, the middle or the right edge of the text, by
      // alignment.
      float x0 = tl.alignment == TextAlignment::Left ? 0 : tl.alignment == TextAlignment::Center ? -tw * 0.5f : -tw;
      context_.Quad(t->texture, m, {x0, -th * 0.5f, tw, th}, tl.color);
      break;
    }
    case DrawKind::Particles: {
      const auto& ps = *static_cast<const ParticleSystem*>(item.component);
      SDL_Texture* tex = Dot();
      float aspect = 1;
      if (!ps.sprite.empty()) {
        const SpriteTexture& st = context_.sprites().Get(ps.sprite.name);
        tex = st.texture;
        // SizeOf gives the height and the sprite only lends its proportions: a 2 by 1 sprite at
        // size 0.5 is drawn 1 wide and 0.5 high.
        aspect = st.worldSize.y > 0 ? st.worldSize.x / st.worldSize.y : 1;
      }
      // Local particles move with their object; the others are already in world units and need the
      // camera alone.
      Affine2D pm = ps.simulationSpace == ParticleSimulationSpace::Local ? m : toScreen;
      scratch_.clear();
      for (const Particle& p : ps.particles()) {
        float s = ps.SizeOf(p);
        if (!(s > 0)) continue;
        uint8_t c[4];
        ColorBytes(ps.ColorOf(p), c);
        float hw = s * aspect * 0.5f, hh = s * 0.5f;
        Vector2 tl = pm.Apply({p.position.x - hw, p.position.y + hh});
        Vector2 tr = pm.Apply({p.position.x + hw, p.position.y + hh});
        Vector2 br = pm.Apply({p.position.x + hw, p.position.y - hh});
        Vector2 bl = pm.Apply({p.position.x - hw, p.position.y - hh});
        Vertex v[6] = {{tl.x, tl.y, c[0], c[1], c[2], c[3], 0, 0}, {tr.x, tr.y, c[0], c[1], c[2], c[3], 1, 0},
                       {br.x, br.y, c[0], c[1], c[2], c[3], 1, 1}, {tl.x, tl.y, c[0], c[1], c[2], c[3], 0, 0},
                       {br.x, br.y, c[0], c[1], c[2], c[3], 1, 1}, {bl.x, bl.y, c[0], c[1], c[2], c[3], 0, 1}};
        scratch_.insert(scratch_.end(), v, v + 6);
      }
      // All particles go in one call. With none alive the count is 0 and Triangles returns before
      // reading the pointer.
      context_.Triangles(tex, scratch_.data(), static_cast<int>(scratch_.size()));
      break;
    }
  }
}

void RenderSystem::DrawSprite(const SpriteRenderer& sr, const Affine2D& m) {
  if (sr.drawMode == SpriteDrawMode::Solid) {
    if (sr.size.x > 0 && sr.size.y > 0)
      context_.Quad(nullptr, m, {-sr.size.x * 0.5f, -sr.size.y * 0.5f, sr.size.x, sr.size.y}, sr.color, 0, 0, 1, 1);
    return;
  }
  const SpriteTexture& t = context_.sprites().Get(sr.sprite.name);
  Vector2 ws = t.worldSize;
  // Flipping mirrors the texture coordinates and leaves the corners alone, so it also suits cut
  // tiles: 0.25 to 1 becomes 0.75 to 0.
  auto fu = [&](float u) { return sr.flipX ? 1 - u : u; };
  auto fv = [&](float v) { return sr.flipY ? 1 - v : v; };
  if (sr.drawMode == SpriteDrawMode::Simple) {
    context_.Quad(t.texture, m, {-ws.x * 0.5f, -ws.y * 0.5f, ws.x, ws.y}, sr.color, fu(0), fv(0), fu(1), fv(1));
    return;
  }
  float W = sr.size.x, H = sr.size.y, tw = ws.x, th = ws.y;
  // Also guards the divisions by tile size below; NaN fails the test as well.
  if (!(W > 0 && H > 0 && tw > 0 && th > 0)) return;
  // Tiles are centred on the object: tile k spans [(k - 0.5) * tw, (k + 0.5) * tw].
  int kx0 = static_cast<int>(std::floor(-W / (2 * tw) - 0.5f)), kx1 = static_cast<int>(std::ceil(W / (2 * tw) + 0.5f));
  // The range may hold a tile too many at each end, which the loops skip as empty: W = 3 with tw =
  // 1 gives -2 to 2, but tile -2 spans -2.5 to -1.5 and only touches the edge at -1.5.
  int ky0 = static_cast<int>(std::floor(-H / (2 * th) - 0.5f)), ky1 = static_cast<int>(std::ceil(H / (2 * th) + 0.5f));
  if (static_cast<long>(kx1 - kx0) * (ky1 - ky0) > 4096) {
    // A runaway size would flood the frame; stretch instead (noted at debug level).
    Log::Debug("tiled sprite ", sr.sprite.name, " needs too many tiles; stretched");
    context_.Quad(t.texture, m, {-W * 0.5f, -H * 0.5f, W, H}, sr.color, fu(0), fv(0), fu(1), fv(1));
    return;
  }
  for (int ky = ky0; ky <= ky1; ++ky) {
    float tileBottom = (static_cast<float>(ky) - 0.5f) * th, tileTop = tileBottom + th;
    float y0 = std::max(-H * 0.5f, tileBottom), y1 = std::min(H * 0.5f, tileTop);
    if (y1 <= y0) continue;
    for (int kx = kx0; kx <= kx1; ++kx) {
      float tileLeft = (static_cast<float>(kx) - 0.5f) * tw;
      float x0 = std::max(-W * 0.5f, tileLeft), x1 = std::min(W * 0.5f, tileLeft + tw);
      if (x1 <= x0) continue;
      // A cut tile shows the matching part of the texture: with W = 2 and tw = 1, tile 1 spans 0.5
      // to 1.5, is cut at 1, and uses u from 0 to 0.5.
      float ua = (x0 - tileLeft) / tw, ub = (x1 - tileLeft) / tw;
      // v runs downwards while y runs upwards, so the upper edge y1 gives the first v.
      float va = (tileTop - y1) / th, vb = (tileTop - y0) / th;
      context_.Quad(t.texture, m, {x0, y0, x1 - x0, y1 - y0}, sr.color, fu(ua), fv(va), fu(ub), fv(vb));
    }
  }
}

namespace {

// A texture to draw into, grown in steps and never shrunk, so a moving mask does not make
// new textures each frame. False when the renderer cannot give one.
bool Grow(SDL_Renderer* r, SDL_Texture*& texture, int& tw, int& th, int w, int h, SDL_BlendMode blend) {
  if (texture && tw >= w && th >= h) return true;
  // Rounds up to a multiple of 256, and never below the present size: 300 becomes 555 - 43 = 512,
  // while 256 stays 256.
  w = std::max(w + 255 - (w + 255) % 256, tw);
  h = std::max(h + 255 - (h + 255) % 256, th);
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!texture || SDL_SetTextureBlendMode(texture, blend) != 0) return false;
  // Layers are copied pixel for pixel, so no filtering is wanted.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  tw = w;
  th = h;
  return true;
}

}  // namespace

SDL_Texture* RenderSystem::LayerTarget(size_t k, int w, int h) {
  if (masksUnsupported_) return nullptr;
  if (layerTargets_.size() <= k) layerTargets_.resize(k + 1);
  Target& t = layerTargets_[k];
  // With the signature gone, PrepareLayers cannot mistake the empty texture for a finished layer.
  if (t.w < w || t.h < h) t.drawn.clear();  // a new texture holds nothing yet
  // The mask's blend is tried both ways once: a renderer without custom blending fails here.
  bool ok = Grow(renderer_, t.texture, t.w, t.h, w, h, PremultipliedOver()) && EnsureMaskTarget(w, h) &&
            SDL_SetTextureBlendMode(maskTarget_.texture, MaskBlend(true)) == 0 &&
            SDL_SetTextureBlendMode(maskTarget_.texture, MaskBlend(false)) == 0;
  if (!ok) {
    Log::Warning("this renderer cannot draw sprite masks by shape (", SDL_GetError(),
                 "); masked sprites are clipped to the masks' bounding box");
    // Stays set, so later masked runs take the clipped way at once and the warning appears once.
    masksUnsupported_ = true;
    return nullptr;
  }
  return t.texture;
}

bool RenderSystem::EnsureMaskTarget(int w, int h) {
  // One mask texture serves all layers, because each layer uses it up before the next one is
  // drawn. The blend given here is replaced before each use.
  return Grow(renderer_, maskTarget_.texture, maskTarget_.w, maskTarget_.h, w, h, MaskBlend(true));
}

// Decides which items from begin on form one run, which pixels it may touch and how it is drawn.
// It draws nothing itself.
RenderSystem::MaskedRun RenderSystem::PlanMaskedRun(size_t begin, const Affine2D& toScreen) {
  MaskedRun m;
  m.begin = begin;
  const auto& items = list_.items;
  const engine::DrawItem& first = items[begin];
  m.inside = first.mask == SpriteMaskInteraction::VisibleInsideMask;
  const int W = Screen::width(), H = Screen::height();

  // Starts inside out, so the first mask sets all four edges.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const MaskItem& mi : list_.masks) {
    // A mask acts only on renderers of its own group.
    if (mi.group != first.group) continue;
    const SpriteTexture& t = context_.sprites().Get(mi.mask->sprite.name);
    Rect b = TransformedBounds(toScreen * mi.world,
                               {-t.worldSize.x * 0.5f, -t.worldSize.y * 0.5f, t.worldSize.x, t.worldSize.y});
    x0 = std::min(x0, b.x);
    y0 = std::min(y0, b.y);
    x1 = std::max(x1, b.xMax());
    y1 = std::max(y1, b.yMax());
    m.shapes.push_back(mi);
  }
  SDL_Rect clip{0, 0, 0, 0};
  if (!m.shapes.empty()) {
    // Edges are rounded outwards to keep partly covered pixels: 10.3 to 20.2 gives x = 10 and w =
    // 11. Clamping turns a mask wholly off the left side into width 0.
    clip.x = std::clamp(static_cast<int>(std::floor(x0)), 0, W);
    clip.y = std::clamp(static_cast<int>(std::floor(y0)), 0, H);
    clip.w = std::clamp(static_cast<int>(std::ceil(x1)), 0, W) - clip.x;
    clip.h = std::clamp(static_cast<int>(std::ceil(y1)), 0, H) - clip.y;
  }
  // What hides inside a mask shows everywhere else, so that case needs the whole screen.
  const SDL_Rect region = m.inside ? clip : SDL_Rect{0, 0, W, H};
  m.region = {region.x, region.y, region.w, region.h};
  const Rect regionF{static_cast<float>(m.region.x), static_cast<float>(m.region.y), static_cast<float>(m.region.w),
                     static_cast<float>(m.region.h)};

  // The run: renderers of the same mask and group. A sprite without a mask that lies
  // wholly outside the masked region cannot touch a masked pixel, so it waits until
  // after the run instead of breaking it: fewer passes.
  m.end = begin;
  // The first item always matches itself, so end passes begin and the callers' loops move on.
  for (size_t j = begin; j < items.size(); ++j) {
    const engine::DrawItem& it = items[j];
    if (it.mask == first.mask && it.group == first.group) {
      m.run.push_back(j);
      m.end = j + 1;
      continue;
    }
    if (m.inside && it.mask == SpriteMaskInteraction::None && it.kind == DrawKind::Sprite &&
        !TransformedBounds(toScreen * it.world, static_cast<const SpriteRenderer*>(it.component)->localRect()).Overlaps(regionF)) {
      // Say 4 and 6 are masked, 5 and 7 lie clear of the region and 8 breaks the run: it draws 4
      // and 6, then 5, and end is 7. Item 7 is dropped from later, as the main loop reaches it
      // itself.
      m.later.push_back(j);
      continue;
    }
    break;
  }
  while (!m.later.empty() && m.later.back() >= m.end) m.later.pop_back();  // those come after the run anyway

  if (m.shapes.empty() || m.region.w <= 0 || m.region.h <= 0) {
    m.way = m.inside ? MaskedRun::Way::Nothing : MaskedRun::Way::Plain;  // with no mask in view nothing shows
  } else {
    m.way = MaskedRun::Way::Layer;
  }
  return m;
}

// Lists what decides the layer's pixels, for comparison with the last frame. A new sprite property
// that changes the drawing must be added here, or a stale layer would be reused.
std::vector<float> RenderSystem::LayerSignature(const MaskedRun& m, const Affine2D& toScreen) {
  std::vector<float> sig;
  auto put = [&](const Affine2D& a) { sig.insert(sig.end(), {a.a, a.b, a.c, a.d, a.tx, a.ty}); };
  // A texture by its address, split in two floats that keep every bit.
  auto texture = [&](const SDL_Texture* t) {
    // A float holds whole numbers of 24 bits exactly, so the address goes in as 24, 24 and 16
    // bits.
    auto bits = reinterpret_cast<uintptr_t>(t);
    sig.push_back(static_cast<float>(bits & 0xFFFFFF));
    sig.push_back(static_cast<float>((bits >> 24) & 0xFFFFFF));
    sig.push_back(static_cast<float>(static_cast<uint64_t>(bits) >> 48));
  };
  sig.insert(sig.end(), {static_cast<float>(m.region.x), static_cast<float>(m.region.y), static_cast<float>(m.region.w),
                         static_cast<float>(m.region.h), m.inside ? 1.0f : 0.0f});
  put(toScreen);
  for (size_t j : m.run) {
    const engine::DrawItem& it = list_.items[j];
    // Text and particles are not described here; the empty result makes the layer redraw each
    // frame.
    if (it.kind != DrawKind::Sprite) return {};
    const auto& sr = *static_cast<const SpriteRenderer*>(it.component);
    if (sr.drawMode != SpriteDrawMode::Solid) texture(context_.sprites().Get(sr.sprite.name).texture);
    put(it.world);
    sig.insert(sig.end(), {sr.color.r, sr.color.g, sr.color.b, sr.color.a, static_cast<float>(sr.drawMode), sr.size.x,
                           sr.size.y, sr.flipX ? 1.0f : 0.0f, sr.flipY ? 1.0f : 0.0f});
  }
  for (const MaskItem& mi : m.shapes) {
    texture(context_.sprites().Get(mi.mask->sprite.name).texture);
    put(mi.world);
  }
  return sig;
}

void RenderSystem::PrepareLayers(const Affine2D& toScreen, float ppu) {
  maskedRuns_.clear();
  const auto& items = list_.items;
  for (size_t i = 0; i < items.size();) {
    if (items[i].mask == SpriteMaskInteraction::None) {
      ++i;
      continue;
    }
    // Planning resumes at the run's end, so runs never overlap and maskedRuns_ stays in list
    // order.
    maskedRuns_.push_back(PlanMaskedRun(i, toScreen));
    i = maskedRuns_.back().end;
  }
  if (context_.sprites().clears() != spriteClears_) {
    spriteClears_ = context_.sprites().clears();
    for (Target& t : layerTargets_) t.drawn.clear();  // their textures' addresses may be taken again
  }
  size_t layers = 0;
  for (MaskedRun& m : maskedRuns_) {

    if (m.way != MaskedRun::Way::Layer) continue;
    // Each run in need of a layer gets its own texture, since all are filled before the first is
    // shown. Numbering counts only these runs, so a steady scene meets the same texture each
    // frame.
    m.layer = LayerTarget(layers, m.region.w, m.region.h);
    if (!m.layer) {
      m.way = MaskedRun::Way::Clipped;
      continue;
    }
    // Taken after LayerTarget, which may resize the vector and move its elements.
    Target& target = layerTargets_[layers++];
    std::vector<float> signature = LayerSignature(m, toScreen);
    // A recorded frame draws everything, so that the record holds the whole picture.
    if (!signature.empty() && signature == target.drawn && !context_.record()) {
      // The texture still holds these pixels from an earlier frame; the sprites count as drawn all
      // the same.
      stats_.drawn += static_cast<int>(m.run.size());
      continue;
    }
    target.drawn = std::move(signature);
    const Rect regionF{static_cast<float>(m.region.x), static_cast<float>(m.region.y), static_cast<float>(m.region.w),
                       static_cast<float>(m.region.h)};
    // The targets hold just the region, drawn shifted to their origin.
    const Affine2D shift = Affine2D::Translate(-regionF.x, -regionF.y);
    // For a region at (100, 40), the screen pixel (130, 50) lands at (30, 10) in the layer.
    const Affine2D toLayer = shift * toScreen;
    const SDL_Rect local{0, 0, m.region.w, m.region.h};
    // The masked renderers, alone on a transparent layer.
    SDL_SetRenderTarget(renderer_, m.layer);
    // The texture may be larger than the region, so drawing is held to the part in use.
    SDL_RenderSetClipRect(renderer_, &local);
    ClearRegion(renderer_, local);
    DrawRecord* record = context_.record();
    // Adds the region's origin back, so the record keeps screen positions.
    if (record) record->shift = {regionF.x, regionF.y};
    for (size_t j : m.run) DrawItem(items[j], toLayer, ppu);
    // Must come before the target changes, or the queued sprites would land in the mask texture.
    context_.Flush();
    if (record) record->shift = {0, 0};
    // The union of the masks' shapes.
    SDL_SetRenderTarget(renderer_, maskTarget_.texture);
    SDL_RenderSetClipRect(renderer_, &local);
    ClearRegion(renderer_, local);
    if (record) record->paused = true;
    for (const MaskItem& mi : m.shapes) {
      const SpriteTexture& t = context_.sprites().Get(mi.mask->sprite.name);
      // Only the alpha of this texture is used later. Soft edges that overlap add up by blending:
      // 0.5 over 0.5 gives 0.75.
      context_.Quad(t.texture, toLayer * mi.world,
                    {-t.worldSize.x * 0.5f, -t.worldSize.y * 0.5f, t.worldSize.x, t.worldSize.y}, Color{1, 1, 1, 1});
    }
    context_.Flush();
    if (record) record->paused = false;
    // Keep the layer where the masks are (or are not).
    SDL_SetRenderTarget(renderer_, m.layer);
    SDL_RenderSetClipRect(renderer_, &local);
    // Set for each run, since runs inside and outside their masks share this texture.
    SDL_SetTextureBlendMode(maskTarget_.texture, MaskBlend(m.inside));
    SDL_RenderCopy(renderer_, maskTarget_.texture, &local, &local);
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderSystem::DrawMaskedRun(const MaskedRun& m, const Affine2D& toScreen, float ppu) {
  ++stats_.maskedRuns;
  const auto& items = list_.items;
  auto drawLater = [&] {
    for (size_t j : m.later) DrawItem(items[j], toScreen, ppu);
  };
  switch (m.way) {
    case MaskedRun::Way::Nothing: break;
    case MaskedRun::Way::Plain:
      for (size_t j : m.run) DrawItem(items[j], toScreen, ppu);
      break;
    case MaskedRun::Way::Clipped:
      // Earlier items are still queued and must be sent before the clip changes, or they would be
      // cut too.
      context_.Flush();
      if (m.inside) {
        const SDL_Rect clip{m.region.x, m.region.y, m.region.w, m.region.h};
        SDL_RenderSetClipRect(renderer_, &clip);
      }
      for (size_t j : m.run) DrawItem(items[j], toScreen, ppu);
      context_.Flush();
      SDL_RenderSetClipRect(renderer_, nullptr);
      break;
    case MaskedRun::Way::Layer: {
      // The copy bypasses the batch, so items queued before the run go first, or they would end up
      // on top of it.
      context_.Flush();
      const SDL_Rect local{0, 0, m.region.w, m.region.h};
      const SDL_Rect onScreen{m.region.x, m.region.y, m.region.w, m.region.h};
      SDL_RenderCopy(renderer_, m.layer, &local, &onScreen);
      break;
    }
  }
  // Needed whichever way the run was drawn, even when nothing of it shows, because the main loop
  // skips these items.
  drawLater();
}

// Makes the round particle texture on first use and keeps it. If that fails it returns null, which
// Triangles draws as plain squares, and the next call tries again.
SDL_Texture* RenderSystem::Dot() {
  if (dot_ || !renderer_) return dot_;
  const int n = 32;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < n; ++x) {
      float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // The radius is 16 pixels, so alpha falls from 1 to 0 over the last one: d = 0.9375 gives 1,
      // and d = 0.96875 gives 0.5.
      float a = std::clamp((1.0f - d) * n * 0.5f, 0.0f, 1.0f);  // one pixel of soft edge
      // The colour is white even where alpha is 0, so the tint alone sets the hue and filtering
      // brings in no dark rim.
      row[x] = (static_cast<Uint32>(a * 255.0f + 0.5f) << 24) | 0x00FFFFFFu;
    }
  }
  dot_ = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (dot_) SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
  return dot_;
}

}  // namespace engine
