/*
 * Sets SDL's hints, starts its video, then makes a window and a renderer; Close undoes these in
 * reverse. Open must come before OpenRenderer, which needs the video running and works from the
 * options Open stored. The renderer's output size goes into Screen after creation and on resize
 * events, and PumpEvents passes SDL's events on to the listeners. Quitting has two sources that
 * quitRequested joins: a flag set by events and one set by the signal handler. A screenshot is
 * read, encoded in memory and written to its file, and the first stage that fails ends the chain.
 */
#include "engine/platform/platform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/storage/file_write.h"

namespace engine {

namespace {

// A volatile sig_atomic_t is what the language lets a signal handler write and ordinary code read.
// Nothing sets it back to 0, so a signal stays seen across Close and a new Open.
volatile std::sig_atomic_t gQuitSignal = 0;

extern "C" void OnQuitSignal(int) { gQuitSignal = 1; }

void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace

bool QuitSignalReceived() { return gQuitSignal != 0; }

namespace {

// A variable that is set but empty, as in DISPLAY=, counts as not set.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL falls back to drivers that draw nowhere when it finds no display.
bool DrawsNowhere(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void SetWindowIcon(SDL_Window* window, const std::string& svg) {
  SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
  SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 64, 64) : nullptr;
  // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here whether or not the picture
  // loaded.
  if (rw) SDL_RWclose(rw);
  if (!icon) {
    Log::Warning("window icon ", svg, " not read: ", IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

std::string NoDisplayReason() {
  if (EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER")) return "";
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

Platform::~Platform() { Close(); }

bool Platform::Open(const PlatformOptions& options) {
  // Closing first lets a second Open start afresh instead of leaking the old window. closed_ is
  // reset below, or an earlier window close would make quitRequested true at once.
  Close();
  options_ = options;
  closed_ = false;
  minimised_ = false;
  // Our own handlers, so a headless run without an event pump still hears the signals.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Headless must never reach a display, whatever the environment says.
  if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // Our code never calls OpenGL itself, so SDL may batch draws across calls.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!options.title.empty()) SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
  // SDL reads the app id from the environment only; one set by hand wins.
  if (!options.appId.empty()) {
    setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Error("cannot start SDL video", options.headless ? " (offscreen driver)" : "", ": ", SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  // Without this check a windowed run with no display would carry on unseen. SDL_VIDEODRIVER=dummy
  // set by hand passes it, as that is a choice and not a fallback.
  if (!options.headless && DrawsNowhere(SDL_GetCurrentVideoDriver()) && !EnvSet("SDL_VIDEODRIVER")) {
    Log::Error("no display to open the window on (SDL found none and fell back to its \"",
               SDL_GetCurrentVideoDriver(), "\" driver)");
    Close();
    return false;
  }
  InstallSignalHandlers();
  if (options.headless && options.rendererOnDemand) {
    // Screen gets its size now, so code that reads it before the first draw sees the requested
    // one; a width of 0 gives 1920. isOpen stays false until OpenRenderer succeeds.
    Screen::Set(options.width > 0 ? options.width : 1920, options.height > 0 ? options.height : 1080, options.dpi);
    Log::Info("screen ", Screen::width(), "x", Screen::height(), " at ", Screen::dpi(),
              " dpi, headless, video ", SDL_GetCurrentVideoDriver(), ", renderer opened when first needed");
    return true;
  }
  if (!OpenRenderer()) {
    Close();
    return false;
  }
  return true;
}

bool Platform::OpenRenderer() {
  if (renderer_) return true;
  if (!videoStarted_) {
    Log::Error("cannot open a renderer: the platform is not open");
    return false;
  }
  const PlatformOptions& options = options_;
  int w = options.width > 0 ? options.width : 1920;
  int h = options.height > 0 ? options.height : 1080;
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!options.headless) {
    flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    Log::Error("cannot open a window: ", SDL_GetError());
    return false;
  }
  // Records the state the window was made in, which SetFullscreen compares against to skip
  // needless switches.
  fullscreen_ = options.fullscreen && !options.headless;
  if (!options.headless && !options.iconSvg.empty()) SetWindowIcon(window_, options.iconSvg);
  if (!CreateRenderer()) {
    SDL_DestroyWindow(window_);  // the video stays up: a later call may try again
    window_ = nullptr;
    return false;
  }
  // Needs renderer_, so it comes after CreateRenderer; it replaces the requested size with the
  // real output size.
  RefreshScreenSize();
  Log::Info("screen ", Screen::width(), "x", Screen::height(), " at ", Screen::dpi(), " dpi, ",
            options.headless ? "headless" : "windowed", ", video ", SDL_GetCurrentVideoDriver(), ", renderer ",
            rendererName_);
  return true;
}

bool Platform::CreateRenderer() {
  const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  for (const char* driver : {"opengl", "opengles2"}) {
    // The hint must be set before SDL_CreateRenderer, which reads it to choose a driver when the
    // index is -1.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    renderer_ = SDL_CreateRenderer(window_, -1, accelerated);
    if (renderer_) break;
    Log::Info("renderer ", driver, " unavailable: ", SDL_GetError());
  }
  if (!renderer_) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    renderer_ = SDL_CreateRenderer(window_, -1, options_.headless ? SDL_RENDERER_SOFTWARE : 0);
    if (renderer_) Log::Warning("no OpenGL renderer; drawing with a slower fallback");
  }
  if (!renderer_) {
    Log::Error("cannot create a renderer: ", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  rendererName_ = info.name ? info.name : "unknown";
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

// The order matters: the renderer draws into the window, and both need the video subsystem.
// Handles are nulled and videoStarted_ cleared, so the destructor or a second call releases
// nothing twice. Listeners stay registered for a later Open.
void Platform::Close() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  rendererName_.clear();
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted_ = false;
}

void Platform::RefreshScreenSize() {
  if (!renderer_) return;
  int w = 0, h = 0;
  // The output size is in pixels, not window units: an 800x600 window on a display scaled by 2
  // gives 1600x1200.
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  float dpi = options_.dpi;
  if (!options_.headless) {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) dpi = ddpi;
  }
  Screen::Set(w, h, dpi);
}

void Platform::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) closed_ = true;
    if (e.type == SDL_WINDOWEVENT && window_ && e.window.windowID == SDL_GetWindowID(window_)) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: RefreshScreenSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        default: break;
      }
    }
    // Index loop: a listener may add or remove listeners.
    for (size_t i = 0; i < listeners_.size(); ++i) {
      // The copy keeps the callable alive while it runs, since adding a listener may reallocate
      // the vector and removing one may destroy this entry.
      EventListener fn = listeners_[i].fn;
      fn(e);
    }
  }
}

int Platform::AddEventListener(EventListener listener) {
  int id = nextListener_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Platform::RemoveEventListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

bool Platform::quitRequested() const { return closed_ || QuitSignalReceived(); }

void Platform::SetFullscreen(bool on) {
  if (!window_ || options_.headless || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("cannot ", on ? "enter" : "leave", " fullscreen: ", SDL_GetError());
    // fullscreen_ keeps its old value here, so a later call may try again.
    return;
  }
  fullscreen_ = on;
  // Updates Screen at once rather than waiting for the resize event in the next PumpEvents.
  RefreshScreenSize();
}

void Platform::Present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

bool Platform::SaveScreenshot(const std::string& path) const { return SaveRendererPng(renderer_, path); }

bool ReadRendererPixels(SDL_Renderer* renderer, ScreenPixels& out, const std::string& what) {
  if (!renderer) {
    Log::Error(what, " not saved: no renderer");
    return false;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  if (w <= 0 || h <= 0) {
    Log::Error(what, " not saved: the screen has no size");
    return false;
  }
  out.width = w;
  out.height = h;
  // 1920x1080 gives 2,073,600 pixels of four bytes, read in rows of 1920 * 4 = 7680 bytes with no
  // padding.
  out.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), w * 4) != 0) {
    Log::Error(what, ": cannot read the screen: ", SDL_GetError());
    return false;
  }
  // The screen is opaque, whatever alpha the back buffer kept.
  for (uint32_t& pixel : out.argb) pixel |= 0xFF000000u;
  return true;
}

bool EncodePng(const ScreenPixels& pixels, std::string& png, const std::string& what) {
  // The surface borrows the pixels without copying, so they must outlive it, and SDL_FreeSurface
  // leaves them alone. The const_cast is there to fit SDL's signature; saving only reads them.
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.argb.data()), pixels.width,
                                                         pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    Log::Error(what, " not saved: ", SDL_GetError());
    return false;
  }
  SDL_RWops* sink = SDL_AllocRW();
  bool ok = sink != nullptr;
  if (sink) {
    // The stream appends straight to png without clearing it, so the caller passes in an empty
    // string.
    sink->hidden.unknown.data1 = &png;
    sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
    sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* p, size_t size, size_t n) -> size_t {
      static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
      return n;
    };
    sink->close = [](SDL_RWops* rw) {
      SDL_FreeRW(rw);
      return 0;
    };
    // The 1 hands the stream over: SDL_image closes it, which runs the close above and frees it.
    if (IMG_SavePNG_RW(shot, sink, 1) != 0) {
      Log::Error(what, " not saved: ", IMG_GetError());
      ok = false;
    }
  }
  SDL_FreeSurface(shot);
  return ok;
}

bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path) {
  const std::string what = "screenshot " + path;
  ScreenPixels pixels;
  // Encoded in memory first, so a failed write never leaves a short picture.
  std::string png;
  return ReadRendererPixels(renderer, pixels, what) && EncodePng(pixels, png, what) && WriteFileReplacing(path, png);
}

}  // namespace engine
