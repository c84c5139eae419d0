/*
 * Turns SDL events into the finger, button and back-key calls of InputSystem. The constructor
 * registers Handle as a platform listener, and the destructor removes it again. Handle looks up
 * touch fingers in fingers_ and keeps the left button's id in mouseFinger_. Both take ids from
 * Allocate, so a mouse press and a touch never share one. An id is freed once its up has been
 * passed on, or together with all others in CancelAll.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include "engine/input/input_system.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace engine {

namespace {

// Window points to drawable pixels (they differ on high-density displays).
Vector2 MousePixels(SDL_Window* window, int x, int y) {
  // Without a window, or with a zero size, the scale stays 1 and nothing divides by zero. A window
  // 800 points wide with 1600 pixels gives sx = 2, so x = 100 becomes 200.
  int w = 0, h = 0;
  if (window) SDL_GetWindowSize(window, &w, &h);
  float sx = w > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(w) : 1.0f;
  float sy = h > 0 ? static_cast<float>(Screen::height()) / static_cast<float>(h) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

Vector2 FingerPixels(const SDL_TouchFingerEvent& f) {
  return {f.x * static_cast<float>(Screen::width()), f.y * static_cast<float>(Screen::height())};
}

}  // namespace

SdlInput::SdlInput(Platform& platform, InputSystem& input) : platform_(platform), input_(input) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  listener_ = platform_.AddEventListener([this](const SDL_Event& e) { Handle(e); });
}

SdlInput::~SdlInput() { platform_.RemoveEventListener(listener_); }

// Tries ids from 0 upwards against both holders: with fingers on 0 and 2 and the mouse on 1, the
// result is 3.
int SdlInput::Allocate() const {
  for (int id = 0;; ++id) {
    bool used = id == mouseFinger_;
    for (const auto& [key, held] : fingers_) used = used || held == id;
    if (!used) return id;
  }
}

// Forgetting the ids means later motion or an up of a finger still held is ignored until it goes
// down again; a mouse still held then only hovers.
void SdlInput::CancelAll() {
  input_.CancelAllFingers();
  fingers_.clear();
  mouseFinger_ = -1;
}

void SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN: {
      auto key = std::make_pair(static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId));
      auto it = fingers_.find(key);
      int id = it != fingers_.end() ? it->second : Allocate();
      // Returning before the map is written leaves this finger unknown, so its later motion and up
      // are dropped too.
      if (id > InputSystem::kMaxFingerId) return;  // more fingers than anyone has
      fingers_[key] = id;
      input_.FingerDown(id, FingerPixels(e.tfinger));
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = fingers_.find({static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId)});
      if (it != fingers_.end()) input_.FingerMove(it->second, FingerPixels(e.tfinger));
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingers_.find({static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId)});
      if (it == fingers_.end()) break;
      input_.FingerUp(it->second, FingerPixels(e.tfinger));
      fingers_.erase(it);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Skips mouse events SDL made from a touch, which the finger events already report.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Vector2 p = MousePixels(platform_.window(), e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (down) {
          if (mouseFinger_ < 0) mouseFinger_ = Allocate();
          input_.FingerDown(mouseFinger_, p);
        } else if (mouseFinger_ >= 0) {
          input_.FingerUp(mouseFinger_, p);
          mouseFinger_ = -1;
        }
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        input_.MouseButton(1, down);
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        input_.MouseButton(2, down);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = MousePixels(platform_.window(), e.motion.x, e.motion.y);
      if (mouseFinger_ >= 0)
        input_.FingerMove(mouseFinger_, p);
      else
        input_.PointerHover(p);
      break;
    }
    case SDL_KEYDOWN:
      // Key repeat is filtered out, so holding the key counts as one press.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) input_.BackKeyPressed();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
      break;
    case SDL_APP_WILLENTERBACKGROUND: CancelAll(); break;
    default: break;
  }
}

}  // namespace engine
