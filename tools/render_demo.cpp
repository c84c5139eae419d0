// A small scene to try the renderer by hand: a tiled wall, props in draw order, a
// masked window with fish, Turkish text, water drops, and a UI with a button and a
// loading bar. Click the button (or let the bar fill) to start and stop the drops.
//
//   render_demo [--headless] [--fullscreen] [--width W --height H] [--frames N] [--screenshot FILE]
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_library.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

using namespace engine;

namespace {

// Sways its object and fills the loading bar, so there is something moving.
struct Sway : ComponentBase<Sway> {
  static constexpr const char* kTypeName = "Sway";
  // Not owned, and null on a Sway that only swings; BuildScene links it for one object, after the
  // bar exists.
  UIImage* bar = nullptr;
  float phase = 0;
  void Update() override {
    // Accumulating deltaTime keeps the swing independent of frame rate: the angle runs between -10
    // and 10 degrees, one full swing in about 3.14 seconds.
    phase += Time::deltaTime();
    gameObject()->SetLocalEulerAngles({0, 0, 10 * std::sin(phase * 2)});
    // The fraction wraps every 4 seconds, so at 6 seconds 6 / 4 = 1.5 leaves the bar half full.
    if (bar) bar->fillAmount = std::fmod(static_cast<float>(Time::time()) / 4.0f, 1.0f);
  }
};

// Makes an object with a sprite renderer and returns the renderer, so callers can set tiling,
// colour or masking, or reach the object through it. The position is local: under a parent it is
// an offset from that parent.
SpriteRenderer* Prop(Scene& s, const char* name, const char* sprite, Vector3 pos, int order, SceneObject* parent = nullptr) {
  SceneObject* o = s.CreateObject(name, parent);
  o->SetLocalPosition(pos);
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = sprite;
  sr->sortingOrder = order;
  return sr;
}

// Builds everything before the runtime gets the scene. The particle system is handed out through
// `drops`, a plain pointer to a component that belongs to the returned scene. The order matters in
// places: lookups by name need their object made first, and the button's listener needs `drops`
// already set.
std::unique_ptr<Scene> BuildScene(ParticleSystem*& drops) {
  auto scene = std::make_unique<Scene>("RenderDemo");
  Scene& s = *scene;
  SceneObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->SetLocalPosition({0, 0, -10});
  auto* c = cam->AddComponent<Camera>();
  c->orthographicSize = 7.675f;
  c->backgroundColor = {0.55f, 0.80f, 0.95f, 1};

  SpriteRenderer* wall = Prop(s, "Wall", "brick", {0, -5.5f, 0}, -10);
  wall->drawMode = SpriteDrawMode::Tiled;
  wall->size = {30, 4};

  // A table as one sorting group: its parts sort together above the balls at order 1.
  SceneObject* table = s.CreateObject("Table");
  table->SetLocalPosition({-6, -2, 0});
  table->AddComponent<SortingGroup>()->sortingOrder = 2;
  // Offset zero puts the top exactly at the table's own place, (-6, -2). Its order 0 counts only
  // inside the group; against the ball at order 1 it is the group's 2 that decides.
  SpriteRenderer* top = Prop(s, "Top", "white_square", {0, 0, 0}, 0, table);
  top->drawMode = SpriteDrawMode::Tiled;
  top->size = {4, 0.4f};
  top->color = {0.6f, 0.4f, 0.2f, 1};
  // Sway's bar stays null here, because the loading bar is made further down.
  Prop(s, "Ball", "ball", {-7, -1.5f, 0}, 1)->gameObject()->AddComponent<Sway>();
  Prop(s, "Lost", "no_such_sprite", {-2, -2, 0}, 1);  // the placeholder

  // The aquarium: fish visible only inside the round window.
  SceneObject* window = s.CreateObject("Window");
  window->SetLocalPosition({5, 1, 0});
  // Unequal scales stretch the round mask sprite into a wide oval.
  window->SetLocalScale({2.5f, 1.8f, 1});
  window->AddComponent<SpriteMask>()->sprite = "ball";
  Prop(s, "Water", "white_square", {5, 1, 0}, 3)->color = {0.2f, 0.5f, 0.9f, 1};
  for (int i = 0; i < 5; ++i) {
    // The fish stand at x 2.5, 3.8, 5.1, 6.4 and 7.7, with heights cycling through 0.2, 0.6 and
    // 1.0. The window is centred on x 5, so the outer fish are the ones its edge can cut. Order 4
    // keeps them in front of the water at 3.
    SpriteRenderer* fish = Prop(s, "Fish", "red_square", {2.5f + 1.3f * i, 0.2f + 0.4f * (i % 3), 0}, 4);
    fish->gameObject()->SetLocalScale({0.8f, 0.5f, 1});
    fish->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    // Fish 2, at (5.1, 1.0), is nearly at the window's centre, so its swing stays in view. Its
    // Sway has no bar.
    if (i == 2) fish->gameObject()->AddComponent<Sway>();
  }
  SpriteRenderer* water = s.FindByName("Water")->GetComponent<SpriteRenderer>();
  water->drawMode = SpriteDrawMode::Tiled;
  water->size = {6, 4};
  // Without this the water would show as a plain 6 by 4 rectangle around the window.
  water->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;

  SceneObject* date = s.CreateObject("Date");
  date->SetLocalPosition({0, 5, 0});
  auto* label = date->AddComponent<TextLabel>();
  // Ç, ş and ğ lie outside ASCII, so the label has to decode the text and find glyphs for them.
  label->text = "Çarşamba Ağustos";
  label->fontSize = 1.0f;
  label->color = {0.1f, 0.1f, 0.3f, 1};
  label->sortingOrder = 10;

  SceneObject* can = s.CreateObject("Can");
  can->SetLocalPosition({-1, 3, 0});
  // Must come before the button's listener below, which copies this pointer.
  drops = can->AddComponent<ParticleSystem>();
  drops->direction = -60;
  drops->spread = 25;
  drops->startSpeed = 3;
  drops->gravity = {0, -9.81f};
  drops->emissionRate = 40;
  drops->startLifetime = 1.2f;
  drops->startSize = 0.25f;
  drops->startColor = {0.3f, 0.6f, 1, 1};
  // Same colour as the start but with alpha 0, so drops fade out without changing hue.
  drops->endColor = {0.3f, 0.6f, 1, 0};
  drops->sortingOrder = 5;

  // UI: a title, a loading bar and a button.
  SceneObject* canvas = s.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* barBack = s.CreateObject("BarBack", canvas);
  auto* rt = barBack->AddComponent<RectTransform>();
  // Both anchors on one point, the middle of the bottom edge, make sizeDelta the bar's actual
  // size.
  rt->anchorMin = rt->anchorMax = {0.5f, 0};
  rt->anchoredPosition = {0, 80};
  rt->sizeDelta = {900, 50};
  barBack->AddComponent<UIImage>()->color = {0.2f, 0.2f, 0.2f, 0.6f};
  SceneObject* bar = s.CreateObject("Bar", barBack);
  auto* brt = bar->AddComponent<RectTransform>();
  // Anchors in opposite corners stretch the fill with its parent, and the negative sizeDelta then
  // shrinks it: 900 by 50 becomes 890 by 40, leaving a dark rim.
  brt->anchorMin = {0, 0};
  brt->anchorMax = {1, 1};
  brt->sizeDelta = {-10, -10};
  auto* fill = bar->AddComponent<UIImage>();
  fill->color = {0.3f, 0.85f, 0.4f, 1};
  fill->fillMethod = ImageFillMethod::Horizontal;
  // Joins the two halves of the demo. The ball must already exist under this exact name and carry
  // a Sway, so a rename has to be made in both places.
  s.FindByName("Ball")->GetComponent<Sway>()->bar = fill;

  SceneObject* button = s.CreateObject("Button", canvas);
  auto* bt = button->AddComponent<RectTransform>();
  // Anchors and pivot all sit in the top right corner, so the offset of -40 is the gap to the
  // edges whatever the canvas size.
  bt->anchorMin = bt->anchorMax = {1, 1};
  bt->pivot = {1, 1};
  bt->anchoredPosition = {-40, -40};
  bt->sizeDelta = {260, 110};
  button->AddComponent<UIImage>()->color = {1, 0.75f, 0.2f, 1};
  auto* b = button->AddComponent<UIButton>();
  // Captures a copy of the pointer, not the reference parameter, so the listener still works after
  // BuildScene returns, for as long as the scene keeps the component.
  b->AddListener([drops] {
    if (drops->isPlaying()) drops->Stop(); else drops->Play();
  });
  SceneObject* caption = s.CreateObject("Caption", button);
  auto* crt = caption->AddComponent<RectTransform>();
  crt->anchorMin = {0, 0};
  crt->anchorMax = {1, 1};
  crt->sizeDelta = {0, 0};
  auto* t = caption->AddComponent<UIText>();
  t->text = "Su / Dur";
  t->fontSize = 44;
  return scene;
}

}  // namespace

// Returns 2 for an unknown argument, 1 when the platform does not open or the screenshot cannot be
// saved, and 0 otherwise.
int main(int argc, char** argv) {
  PlatformOptions options;
  // Negative means no limit: run until the user quits.
  int frames = -1;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument and moves i past it. With nothing left it gives an empty
    // string, so a trailing --frames becomes 0 and no frame is run.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--headless") options.headless = true;
    else if (a == "--fullscreen") options.fullscreen = true;
    else if (a == "--width") options.width = std::atoi(next());
    else if (a == "--height") options.height = std::atoi(next());
    else if (a == "--frames") frames = std::atoi(next());
    else if (a == "--screenshot") screenshot = next();
    else {
      std::fprintf(stderr, "usage: render_demo [--headless] [--fullscreen] [--width W --height H] [--frames N] [--screenshot FILE]\n");
      return 2;
    }
  }
  if (!options.headless) {
    // Width and height are judged separately: 1920 by 1080 becomes 1280 by 720, while 1920 by 900
    // becomes 1280 by 900.
    options.width = options.width == 1920 ? 1280 : options.width;
    options.height = options.height == 1080 ? 720 : options.height;
  }
  // Nobody can close a run without a window, so it gets an end: 60 frames, one second at the fixed
  // step below.
  if (options.headless && frames < 0) frames = 60;

  Platform platform;
  // Has to succeed before anything asks for platform.renderer().
  if (!platform.Open(options)) return 1;
  SpriteLibrary::Instance().SetSearchPaths({std::string(SCHOOL_TEST_DATA) + "/sprites"});
  Runtime runtime;
  ParticleSystem* drops = nullptr;
  runtime.ActivateScene(BuildScene(drops));
  RenderSystem render(platform.renderer());
  UISystem ui;
  render.AddScreenLayer(&ui);
  runtime.AddSystem(&render);

  // The mouse is one pointer for the UI here; the input module does this properly.
  platform.AddEventListener([&](const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION) {
      // Window coordinates to drawable pixels (they differ on high-dpi screens).
      int ww = 1, wh = 1;
      SDL_GetWindowSize(platform.window(), &ww, &wh);
      // A window 1280 wide with 2560 drawable pixels gives a factor of 2, so a click at 100
      // reaches the UI as 200.
      float sx = static_cast<float>(Screen::width()) / ww, sy = static_cast<float>(Screen::height()) / wh;
      Vector2 p = e.type == SDL_MOUSEMOTION ? Vector2{e.motion.x * sx, e.motion.y * sy} : Vector2{e.button.x * sx, e.button.y * sy};
      PointerPhase phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Began : e.type == SDL_MOUSEBUTTONUP ? PointerPhase::Ended : PointerPhase::Moved;
      // Movement is passed on only while the left button is down, as a finger would report it;
      // plain hovering is dropped. Everything arrives as pointer 0.
      if (e.type != SDL_MOUSEMOTION || (e.motion.state & SDL_BUTTON_LMASK)) ui.HandlePointer(phase, p, 0);
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) platform.SetFullscreen(!platform.fullscreen());
  });

  FramePacer pacer(60);
  for (int f = 0; frames < 0 || f < frames; ++f) {
    platform.PumpEvents();
    if (platform.quitRequested()) break;
    // Headless runs use a fixed step instead of waiting for the pacer, so they finish as fast as
    // they can and the animation does not depend on the machine's speed.
    float dt = options.headless ? 1.0f / 60 : static_cast<float>(pacer.WaitForNextFrame());
    runtime.Frame(dt);
  }
  // Comes after the loop, so the picture is of the last frame, also when the user quit early.
  if (!screenshot.empty() && !render.SaveScreenshot(screenshot)) return 1;
  Log::Info("render_demo: ", render.lastFrame().drawn, " drawn, ", render.lastFrame().drawCalls, " draw calls");
  // render is destroyed before runtime, being declared later, so it is taken out of the runtime
  // first.
  runtime.RemoveSystem(&render);
  return 0;
}
