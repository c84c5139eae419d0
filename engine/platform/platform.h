#pragma once
// The platform: SDL video, the window and its OpenGL-backed renderer, the event pump,
// quitting (window close, SIGINT, SIGTERM) and screenshots.
//
// Windowed: a resizable window; the screen the game sees is its drawable area (no
// letterboxing) and a resize takes effect at once. Headless: SDL's offscreen video
// driver with the same OpenGL renderer at a given size and dpi, nothing on a display.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct PlatformOptions {
  bool headless = false;
  bool fullscreen = false;
  int width = 1920;    // window size (windowed) or screen size (headless)
  int height = 1080;
  float dpi = 160;     // headless only; a window asks its display
  std::string title;
  // The desktop's name for the app (X11 WM_CLASS, Wayland app id): the name of its
  // desktop file, so the desktop shows the window with that file's name and icon.
  std::string appId;
  std::string iconSvg;  // the window's icon, when given
  // Headless only: the window and renderer wait for the first OpenRenderer(), so a
  // run that never draws never loads OpenGL (most of a short run's start).
  bool rendererOnDemand = false;
};

class Platform {
 public:
  Platform() = default;
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Starts SDL video and opens the window with a renderer: OpenGL first, then OpenGL ES 2,
  // then whatever SDL has (headless: the software renderer, logged). False (logged) when
  // nothing could be opened. Also installs the SIGINT/SIGTERM handlers. With
  // rendererOnDemand (headless) the screen size is set and the renderer waits.
  bool Open(const PlatformOptions& options);
  // Opens the window and renderer now if they wait; false (logged) when they cannot be.
  bool OpenRenderer();
  void Close();
  bool isOpen() const { return renderer_ != nullptr; }

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // "opengl", "opengles2", "software", ...; empty when closed.
  const std::string& rendererName() const { return rendererName_; }
  bool headless() const { return options_.headless; }

  // Reads every pending SDL event: window events are handled here (size, minimise,
  // close), then each event goes to every listener in the order they were added.
  void PumpEvents();
  using EventListener = std::function<void(const SDL_Event&)>;
  int AddEventListener(EventListener listener);
  void RemoveEventListener(int id);

  // Window closed, SDL quit event, SIGINT or SIGTERM.
  bool quitRequested() const;
  // The window is minimised (the app mutes sound meanwhile). Never true headless.
  bool minimised() const { return minimised_; }

  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }

  // Re-reads the drawable size into Screen.
  void RefreshScreenSize();
  void Present();
  // Saves the renderer's current picture as PNG. Call after drawing, before Present.
  bool SaveScreenshot(const std::string& path) const;

 private:
  bool CreateRenderer();
  PlatformOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string rendererName_;
  bool videoStarted_ = false;
  bool closed_ = false;
  bool minimised_ = false;
  bool fullscreen_ = false;
  struct Listener {
    int id;
    EventListener fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
};

// A picture of the screen: ARGB8888, opaque, row by row from the top.
struct ScreenPixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};
// Reads what `renderer` currently shows. `what` names the picture in log lines.
bool ReadRendererPixels(SDL_Renderer* renderer, ScreenPixels& out, const std::string& what);
// The PNG file of `pixels`, in memory. Touches no renderer, so any thread may call it.
bool EncodePng(const ScreenPixels& pixels, std::string& png, const std::string& what);
// Saves what `renderer` currently shows as PNG; logs and returns false on failure.
bool SaveRendererPng(SDL_Renderer* renderer, const std::string& path);
// True once SIGINT or SIGTERM arrived (after Platform::Open installed the handlers).
bool QuitSignalReceived();
// Why a window could not be shown anywhere (no X11 or Wayland display named in the
// environment, and no SDL video driver chosen by hand), or empty when it may be.
std::string NoDisplayReason();

}  // namespace engine
