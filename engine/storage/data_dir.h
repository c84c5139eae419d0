#pragma once
// Where the game keeps its files for this user.

#include <string>

namespace engine {

// The game's folder under the XDG data home: $XDG_DATA_HOME/school when that
// is an absolute path, else ~/.local/share/school. Empty when no home folder
// can be found (the caller then works from memory).
std::string DefaultDataDir();

// Makes sure `dir` exists as a folder we can write into. Every folder it
// creates (parents too) gets mode 0700 whatever the umask; existing folders
// are left as they are. Logs and returns false when that is not possible.
bool EnsureDataDir(const std::string& dir);

}  // namespace engine
