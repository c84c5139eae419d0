#pragma once
// `school --export-world FILE` and `--import-world FILE`: a player's world copied
// out to one file, or a checked copy put back, without starting the game.

#include "app/command_line.h"

namespace app {

// Does what the options ask and tells the person on stdout (done) or stderr
// (refused, and why). The exit code: 0 done, 1 refused.
int RunWorldCommand(const Options& options);

}  // namespace app
