// The game's executable: `school --help` lists the options.

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/world_command.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::ParseResult parsed = app::ParseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "school: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
    return 2;
  }
  if (parsed.options.showHelp) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.showVersion) {
    std::printf("school %s\n", SCHOOL_VERSION);
    return 0;
  }

  if (!parsed.options.exportWorld.empty() || !parsed.options.importWorld.empty())
    return app::RunWorldCommand(parsed.options);

  int code;
  std::vector<std::string> next;
  {
    app::App game(parsed.options);
    code = game.Run();
    if (!game.restartRequested()) return code;
    // A restart is a fresh process on the same data folder, back in the same scene,
    // going on with the script after the restart line.
    for (size_t i = 0; i < args.size(); ++i) {
      // The player too: the one playing at the restart is the one remembered.
      if (args[i] == "--script-resume-line" || args[i] == "--scene" || args[i] == "--player") {
        ++i;
        continue;
      }
      next.push_back(args[i]);
    }
    next.push_back("--script-resume-line");
    next.push_back(std::to_string(game.resumeLine()));
    if (!game.restartScene().empty()) {
      next.push_back("--scene");
      next.push_back(game.restartScene());
    }
  }  // everything is flushed and closed here, as when a person closes the game
  std::vector<char*> cargv;
  cargv.push_back(argv[0]);
  for (auto& s : next) cargv.push_back(s.data());
  cargv.push_back(nullptr);
  execv("/proc/self/exe", cargv.data());
  engine::Log::Error("restart failed: cannot start the game again");
  return 1;
}
