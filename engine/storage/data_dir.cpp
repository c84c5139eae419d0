/*
 * Finds the user's folders from the environment, creates the data folder and locks it.
 * DefaultDataDir and DefaultPhotosDir only build paths, both falling back on HomeDir, and an empty
 * result means no place was found. EnsureDataDir makes such a path real, and DataDirLock needs the
 * folder to exist already, so it comes after that. PhotosDirFrom does its work on its arguments
 * alone, without reading the environment or the disk.
 */
#include "engine/storage/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kGameFolder = "school";

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  // No usable $HOME (a service, a stripped environment): ask the user database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 for an unknown user too, with `found` left null. `pw_dir` points into
  // `buffer`, so the path is copied out as the function returns.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
  // stat follows symbolic links, so a link to a folder counts as one.
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string DefaultDataDir() {
  // XDG: a relative $XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + kGameFolder;
  std::string home = HomeDir();
  if (home.empty()) return {};
  return home + "/.local/share/" + kGameFolder;
}

namespace {

constexpr const char* kPhotosFolder = "School";

// The value of `name` in user-dirs.dirs: NAME="$HOME/Pictures" or NAME="/abs/path".
std::string UserDir(const std::string& text, const std::string& home, std::string_view name) {
  std::istringstream lines(text);
  std::string line;
  std::string found;
  while (std::getline(lines, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, name.size(), name) != 0) continue;
    size_t eq = start + name.size();
    // The name must be followed directly by `=`, so a longer variable that merely starts with it
    // does not match.
    if (eq >= line.size() || line[eq] != '=') continue;
    std::string value = line.substr(eq + 1);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    // With home "/home/u", "$HOME/Pictures" drops its first five characters and becomes
    // "/home/u/Pictures". Other relative values are skipped and leave an earlier match in force.
    if (value.starts_with("$HOME"))
      value = home + value.substr(5);
    else if (!value.starts_with("/"))
      continue;
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    found = value;  // the last line wins, as in the shell
  }
  // Trailing slashes are gone by now, so "$HOME/" also equals `home` and yields nothing.
  return found == home ? std::string() : found;
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  char buffer[4096];
  // Reading stops at 64 KiB, sixteen full buffers. A missing file fails the first test and gives
  // empty text.
  while (in && text.size() < 65536) {
    in.read(buffer, sizeof buffer);
    // The last read usually falls short and sets the fail state, but gcount still tells how many
    // bytes arrived.
    text.append(buffer, static_cast<size_t>(in.gcount()));
  }
  return text;
}

}  // namespace

std::string PhotosDirFrom(const std::string& home, const char* picturesVariable, const std::string& userDirs) {
  // Checked before `home`, so an absolute variable works even for a user without a home folder.
  if (picturesVariable && picturesVariable[0] == '/') return std::string(picturesVariable) + "/" + kPhotosFolder;
  if (home.empty()) return {};
  std::string pictures = UserDir(userDirs, home, "XDG_PICTURES_DIR");
  if (pictures.empty()) pictures = home + "/Pictures";
  return pictures + "/" + kPhotosFolder;
}

std::string DefaultPhotosDir() {
  const std::string home = HomeDir();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Stays empty when neither an absolute $XDG_CONFIG_HOME nor a home is known, and then no file is
  // read.
  std::string configDir = config && config[0] == '/' ? std::string(config) : home.empty() ? "" : home + "/.config";
  std::string userDirs = configDir.empty() ? "" : ReadSmallFile(configDir + "/user-dirs.dirs");
  return PhotosDirFrom(home, std::getenv("XDG_PICTURES_DIR"), userDirs);
}

bool EnsureDataDir(const std::string& dir) {
  if (dir.empty()) {
    Log::Warning("data folder: no folder given");
    return false;
  }
  // Walk down from the root so each missing parent is made with our mode.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    // For "/a/b" the parts are "/a" and then, with `end` at npos, the whole path.
    std::string part = dir.substr(0, end);
    // A part ending in a slash, from "/a//b" or "/a/", names a folder the walk has already
    // handled.
    if (!part.empty() && part.back() != '/' && !IsDirectory(part)) {
      if (::mkdir(part.c_str(), 0700) == 0) {
        // mkdir's mode passes through the umask; fix it so the folder is exactly 0700.
        if (::chmod(part.c_str(), 0700) != 0)
          Log::Warning("data folder: cannot set mode 0700 on ", part, ": ", std::strerror(errno));
      } else if (errno != EEXIST) {  // EEXIST: made by someone else meanwhile
        Log::Warning("data folder: cannot create ", part, ": ", std::strerror(errno));
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports for a plain file of that name, so the end result is checked
  // here.
  if (!IsDirectory(dir)) {
    Log::Warning("data folder: ", dir, " is not a folder");
    return false;
  }
  // Creating files in a folder takes both write and search permission.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    Log::Warning("data folder: cannot write into ", dir, ": ", std::strerror(errno));
    return false;
  }
  return true;
}

DataDirLock::DataDirLock(const std::string& dir, Mode mode) {
  // The lock belongs to this open descriptor. O_CLOEXEC keeps it from passing to a program started
  // later, which could otherwise hold the lock after the game has gone.
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // LOCK_NB makes a conflicting lock fail at once instead of waiting. Any number of shared holders
  // fit together; an exclusive one fits with no other.
  if (::flock(fd_, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return;
  ::close(fd_);
  fd_ = -1;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
