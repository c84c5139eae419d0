/*
 * Places the elements of the canvases of two scenes in one drawing order, which painting and
 * pointer hits share. Walk works out the order and each element's placement; DrawScreen paints
 * elements as they come, and Raycast keeps the last one under the point, so a hit agrees with what
 * lies on top. HandlePointer raycasts on a press alone and stores the result by pointer id; that
 * pointer's later events follow the stored capture wherever it moves. Rectangles have y up, while
 * texture v runs down from the top.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace engine {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The rectangle the sprite fills: the whole rectangle, or the largest one of the sprite's aspect.
Rect FitRect(const Rect& r, Vector2 spriteSize, bool preserveAspect) {
  // An image without a sprite comes with size 0 by 0 and keeps its whole rectangle; the same test
  // keeps the divisions below off zero.
  if (!preserveAspect || spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float aspect = spriteSize.x / spriteSize.y;
  float w = r.width, h = r.height;
  // A square sprite in a 200 by 100 rectangle: 2 > 1, so the width becomes 100 and 50 stays free
  // on each side.
  if (w / h > aspect) {
    w = h * aspect;
  } else {
    h = w / aspect;
  }
  return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

// Builds the fill as triangles around the centre. The outline needs a point just at the start, at
// each corner passed and at the end angle, so five triangles are enough for a full turn.
void DrawRadial(RenderContext& ctx, SDL_Texture* tex, const UIPlacement& p, const Rect& r, Color tint, float fill,
                bool clockwise) {
  fill = Clamp01(fill);
  if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
  Vector2 c = r.center();
  float hw = r.width * 0.5f, hh = r.height * 0.5f;
  float end = fill * 2 * kPi;
  // Angles run clockwise from straight up; a counter-clockwise fill mirrors x.
  auto point = [&](float a) {
    float dx = std::sin(a), dy = std::cos(a);
    // Distance from the centre to the outline along this angle: the nearer of the vertical and the
    // horizontal side. 1e30 rules out a side the direction runs parallel to, which would divide by
    // zero.
    float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
    return Vector2{c.x + (clockwise ? dx : -dx) * t, c.y + dy * t};
  };
  // The angle from straight up to the top right corner; the other three follow by symmetry. In a
  // square it is 45 degrees, so a fill of 0.5 gives the angles 0, 45, 135 and 180, three
  // triangles.
  float corner = std::atan2(hw, hh);
  std::vector<float> angles{0};
  for (float a : {corner, kPi - corner, kPi + corner, 2 * kPi - corner})
    if (a < end) angles.push_back(a);
  angles.push_back(end);
  uint8_t col[4];
  ColorBytes(tint, col);
  auto vert = [&](Vector2 q) {
    Vector2 s = p.toScreen.Apply(q);
    // A corner point can land a rounding step outside the rectangle, and the renderer drops
    // the whole batch for a coordinate past [0, 1].
    return Vertex{s.x, s.y, col[0], col[1], col[2], col[3], Clamp01((q.x - r.x) / r.width), Clamp01((r.yMax() - q.y) / r.height)};
  };
  std::vector<Vertex> v;
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    v.push_back(vert(c));
    v.push_back(vert(point(angles[i])));
    v.push_back(vert(point(angles[i + 1])));
  }
  ctx.Triangles(tex, v.data(), static_cast<int>(v.size()));
}

// Copies of the sprite side by side from the left edge; the last one is cut at the right edge.
void DrawTiled(RenderContext& ctx, SDL_Texture* tex, const UIPlacement& p, Vector2 spriteSize, Color tint) {
  const Rect& r = p.rect;
  float tile = r.height * spriteSize.x / spriteSize.y;
  // Written as a negation so that a NaN width leaves here too.
  if (!(tile > 0.5f)) return;
  // A rectangle far wider than the screen draws only the copies that can show.
  int count = static_cast<int>(std::ceil(r.width / tile));
  count = std::min(count, 4096);
  for (int i = 0; i < count; ++i) {
    float x = r.x + static_cast<float>(i) * tile;
    // The last copy gets the width that is left and the same share of the sprite, so it is cut and
    // not squeezed: a width of 50 with tiles of 20 gives 20, 20 and 10, the last with u up to 0.5.
    float w = std::min(tile, r.xMax() - x);
    if (w <= 0) break;
    ctx.Quad(tex, p.toScreen, {x, r.y, w, r.height}, tint, 0, 0, w / tile, 1);
  }
}

void DrawImage(RenderContext& ctx, const UIImage& img, const UIPlacement& p) {
  SDL_Texture* tex = nullptr;
  Vector2 spriteSize{0, 0};
  if (!img.sprite.empty()) {
    const SpriteTexture& t = ctx.sprites().Get(img.sprite.name);
    tex = t.texture;
    spriteSize = t.worldSize;
  }
  Color tint = img.color;
  if (const auto* b = FindKind<const UIButton>(*img.gameObject()); b && b->isPressed()) tint = Multiply(tint, b->pressedColor);
  // Tiling returns early, so a tiled image takes no notice of fill or preserveAspect. Without a
  // usable sprite it goes on as a plain image.
  if (img.tiled && tex && spriteSize.x > 0 && spriteSize.y > 0 && p.rect.height > 0) {
    DrawTiled(ctx, tex, p, spriteSize, tint);
    return;
  }
  Rect r = FitRect(p.rect, spriteSize, img.preserveAspect);
  float f = Clamp01(img.fillAmount);
  switch (img.fillMethod) {
    case ImageFillMethod::None: ctx.Quad(tex, p.toScreen, r, tint); break;
    case ImageFillMethod::Horizontal:
      if (f <= 0) return;
      // The quad and its texture range shrink by the same share, so the sprite is uncovered rather
      // than squeezed. From the right at 0.25, a rectangle 200 wide draws its last 50 with u from
      // 0.75 to 1.
      if (img.fillOrigin == 1) {
        ctx.Quad(tex, p.toScreen, {r.xMax() - r.width * f, r.y, r.width * f, r.height}, tint, 1 - f, 0, 1, 1);
      } else {
        ctx.Quad(tex, p.toScreen, {r.x, r.y, r.width * f, r.height}, tint, 0, 0, f, 1);
      }
      break;
    case ImageFillMethod::Vertical:
      if (f <= 0) return;
      if (img.fillOrigin == 1) {
        ctx.Quad(tex, p.toScreen, {r.x, r.yMax() - r.height * f, r.width, r.height * f}, tint, 0, 0, 1, f);
      } else {
        ctx.Quad(tex, p.toScreen, {r.x, r.y, r.width, r.height * f}, tint, 0, 1 - f, 1, 1);
      }
      break;
    case ImageFillMethod::Radial360: DrawRadial(ctx, tex, p, r, tint, f, img.fillClockwise); break;
  }
}

void DrawText(RenderContext& ctx, const UIText& t, const UIPlacement& p) {
  if (t.text.empty() || !(t.fontSize > 0)) return;
  // The text is requested at its scaled size in whole pixels: 36 at scale 1.5 asks for 54.
  int px = std::clamp(static_cast<int>(std::lround(t.fontSize * p.scale)), 4, 512);
  // Relies on TextAnchor listing its values row by row, three to a row: MiddleRight is 5, so
  // column 2 and row 1.
  int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
  TextAlignment align = col == 0 ? TextAlignment::Left : col == 1 ? TextAlignment::Center : TextAlignment::Right;
  // 0 means no wrapping, so a wrapping text in a very narrow rectangle passes at least 1.
  int wrap = t.wrap ? std::max(1, static_cast<int>(p.rect.width)) : 0;
  const TextTexture* tex = ctx.texts().Get(t.text, px, wrap, align);
  if (!tex) return;
  float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
  const Rect& r = p.rect;
  float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
  float y = row == 0 ? r.yMax() - h : row == 1 ? r.y + (r.height - h) * 0.5f : r.y;
  ctx.Quad(tex->texture, p.toScreen, {x, y, w, h}, t.color);
}

bool IsRaycastTarget(const SceneObject& o) {
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* img = KindCast<UIImage>(*c); img && img->raycastTarget) return true;
    if (auto* txt = KindCast<UIText>(*c); txt && txt->raycastTarget) return true;
  }
  return false;
}

}  // namespace

void UISystem::Walk(const Visitor& visit) const {
  if (!Runtime::HasCurrent()) return;
  Runtime& rt = Runtime::Current();
  // The first canvas of each object that has one, of the two scenes, in scene order
  // (the active scene first, depth first), then stably by sorting order.
  struct Root {
    const Canvas* canvas;
    std::vector<int> place;  // the scene, then the sibling index at each level from the root
  };
  std::vector<Root> roots;
  const Scene* scenes[2] = {rt.activeScene(), &rt.persistentScene()};
  for (const Canvas* c : Canvas::Enabled()) {
    const SceneObject& o = *c->gameObject();
    const int scene = o.scene() == scenes[0] ? 0 : o.scene() == scenes[1] ? 1 : -1;
    // The FindKind test lets just the first canvas of an object through, so an object with two is
    // not walked twice.
    if (scene < 0 || !c->isActiveAndEnabled() || o.isDestroyed() || FindKind<const Canvas>(o) != c) continue;
    Root r{c, {}};
    // Gathered from the object upwards and then reversed: index 1 under a root of index 2 in the
    // active scene gives {0, 2, 1}. A shorter path sorts before the longer ones it begins, so a
    // parent's canvas comes before those nested in it.
    for (const SceneObject* p = &o; p; p = p->parent()) r.place.push_back(p->GetSiblingIndex());
    r.place.push_back(scene);
    std::reverse(r.place.begin(), r.place.end());
    roots.push_back(std::move(r));
  }
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.place < b.place; });
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Root& a, const Root& b) { return a.canvas->sortingOrder < b.canvas->sortingOrder; });
  const int W = Screen::width(), H = Screen::height();
  std::function<void(const SceneObject&, const UIPlacement&)> visitChildren = [&](const SceneObject& o, const UIPlacement& p) {
    for (auto& ch : o.children()) {
      // Skipping a child skips everything below it as well.
      if (!ch->activeSelf() || ch->isDestroyed() || FindKind<const Canvas>(*ch)) continue;  // a nested canvas is its own root
      UIPlacement cp = PlaceChild(p, FindKind<const RectTransform>(*ch), *ch);
      visit(*ch, cp);
      visitChildren(*ch, cp);
    }
  };
  for (const Root& r : roots) {
    const SceneObject& o = *r.canvas->gameObject();
    UIPlacement p = CanvasPlacement(*r.canvas, W, H);
    visit(o, p);
    visitChildren(o, p);
  }
}

void UISystem::DrawScreen(RenderContext& ctx) {
  Walk([&](const SceneObject& o, const UIPlacement& p) {
    for (auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (auto* img = KindCast<UIImage>(*c)) DrawImage(ctx, *img, p);
      else if (auto* txt = KindCast<UIText>(*c)) DrawText(ctx, *txt, p);
    }
  });
}

SceneObject* UISystem::Raycast(Vector2 point) const {
  SceneObject* top = nullptr;
  Walk([&](const SceneObject& o, const UIPlacement& p) {
    // No early exit: a later match replaces an earlier one because it is drawn over it.
    if (IsRaycastTarget(o) && PlacementContains(p, point)) top = const_cast<SceneObject*>(&o);
  });
  return top;
}

bool UISystem::HandlePointer(PointerPhase phase, Vector2 point, int pointerId) {
  if (phase == PointerPhase::Began) {
    captured_.erase(pointerId);  // a repeated press starts afresh
    SceneObject* hit = Raycast(point);
    if (!hit) return false;
    Capture cap;
    // The capture is stored even when no button takes the press, so a plain panel still keeps the
    // pointer from the world until its release.
    if (UIButton* b = hit->GetComponentInParent<UIButton>(); b && b->HandlePointer(phase, point, pointerId)) {
      cap.button = b;
      cap.life = b->lifeToken();
    }
    captured_[pointerId] = cap;
    return true;
  }
  auto it = captured_.find(pointerId);
  if (it == captured_.end()) return false;
  Capture cap = it->second;
  // Erased before the button is called, and the capture copied out first, so nothing below depends
  // on the map entry.
  if (phase == PointerPhase::Ended || phase == PointerPhase::Canceled) captured_.erase(it);
  // A button destroyed while held gets no call, but the event still counts as taken by the UI.
  if (cap.button && !cap.life.expired()) cap.button->HandlePointer(phase, point, pointerId);
  return true;
}

}  // namespace engine
