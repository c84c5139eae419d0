#pragma once
// The game application: data folder, store, runtime, scenes and the main loop,
// windowed or headless with a script.

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/script.h"

namespace engine {
class InputSystem;
class PrefStore;
class RenderSystem;
class Runtime;
}  // namespace engine

namespace app {

class App {
 public:
  explicit App(Options options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs until quit; the process exit code.
  int Run();

  // For a driver in this process (the monkey) instead of Run: starts the game; false,
  // logged, when it cannot.
  bool Start() { return Init(); }
  // What a script command leaves behind: go on, the game quit, or the command failed (logged).
  enum class Step { Next, Stop, Fail };
  // Plays one script command. "restart" only sets restartRequested(): the driver
  // ends this App and makes a new one on the same data folder.
  Step Play(const ScriptCommand& command);
  engine::Runtime& runtime();
  engine::InputSystem& input();
  engine::PrefStore* prefs();

  // Set by a script's "restart": the caller starts the game again in a fresh
  // process with these, after this App is gone.
  bool restartRequested() const { return restartRequested_; }
  int resumeLine() const { return resumeLine_; }
  const std::string& restartScene() const { return restartScene_; }

 private:
  struct Parts;
  bool Init();
  void Frame();
  int RunScript(const Script& script);
  bool Advance(long frames);
  bool Stopping() const;
  void Shutdown();
  // The render system, made with the renderer at the first call when headless; null
  // (logged) when no renderer opens.
  engine::RenderSystem* Render();

  Options options_;
  std::unique_ptr<Parts> parts_;
  bool restartRequested_ = false;
  int resumeLine_ = 0;
  std::string restartScene_;
};

// The folder of the game's content: $SCHOOL_ASSETS, else the copy installed with the
// binary, else the source tree's (a binary in the build folder).
std::string AssetsDir();
// The synthesised sounds: installed with the content, else beside the binary (the build folder).
std::string SoundsDir();

}  // namespace app
