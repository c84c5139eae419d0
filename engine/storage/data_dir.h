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

// An advisory lock on the data folder itself (no file of its own): the running
// game holds it shared, a world import exclusive, so an import never replaces
// a world under a game that has it open. Taken at once or not at all; released
// when the object goes, or when the process ends however it ends.
class DataDirLock {
 public:
  enum class Mode { Shared, Exclusive };
  DataDirLock(const std::string& dir, Mode mode);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  // False when another process holds it the other way, or the folder cannot be opened.
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace engine
