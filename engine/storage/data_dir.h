#pragma once
// Where the game keeps its files for this user.

#include <string>

namespace engine {

// The game's folder under the XDG data home: $XDG_DATA_HOME/school when that
// is an absolute path, else ~/.local/share/school. Empty when no home folder
// can be found (the caller then works from memory).
std::string DefaultDataDir();

// Where photos of the school go: "School" in the user's pictures folder. That folder is
// $XDG_PICTURES_DIR when it is an absolute path, else the XDG_PICTURES_DIR line of
// xdg-user-dirs' user-dirs.dirs (under $XDG_CONFIG_HOME, else ~/.config), else
// ~/Pictures. Empty when no home folder can be found.
std::string DefaultPhotosDir();
// The same from what was read: `home`, the variable (null when unset) and the text of
// user-dirs.dirs (empty when there is none). A line naming the home folder itself is
// how xdg-user-dirs says the folder is switched off; it counts as no line.
std::string PhotosDirFrom(const std::string& home, const char* picturesVariable, const std::string& userDirs);

// Makes sure `dir` exists as a folder we can write into. Every folder it
// creates (parents too) gets mode 0700 whatever the umask; existing folders
// are left as they are. Logs and returns false when that is not possible.
bool EnsureDataDir(const std::string& dir);

}  // namespace engine
