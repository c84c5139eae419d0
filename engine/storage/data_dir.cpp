#include "engine/storage/data_dir.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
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

bool EnsureDataDir(const std::string& dir) {
  if (dir.empty()) {
    Log::Warning("data folder: no folder given");
    return false;
  }
  // Walk down from the root so each missing parent is made with our mode.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    std::string part = dir.substr(0, end);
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
  if (!IsDirectory(dir)) {
    Log::Warning("data folder: ", dir, " is not a folder");
    return false;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    Log::Warning("data folder: cannot write into ", dir, ": ", std::strerror(errno));
    return false;
  }
  return true;
}

DataDirLock::DataDirLock(const std::string& dir, Mode mode) {
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (::flock(fd_, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0) return;
  ::close(fd_);
  fd_ = -1;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
