/*
 * Prefixes a line with its level and sends it either to the capture buffer or to stderr and the
 * optional file. One mutex guards the file, the capture flag and the buffer, so lines from several
 * threads do not mix. The level is atomic instead, so it can be read without the lock.
 */
#include "engine/core/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// The match is exact and case-sensitive; an unset or unknown value gives Info.
LogLevel InitialLevel() {
  const char* env = std::getenv("SCHOOL_LOG");
  if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
  if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
  if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
  if (env && std::strcmp(env, "off") == 0) return LogLevel::Off;
  return LogLevel::Info;
}

std::atomic<LogLevel> gLevel{InitialLevel()};
std::mutex gMutex;
int gFile = -1;
bool gCapture = false;
std::string gCaptured;

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}

}  // namespace

void Log::SetLevel(LogLevel level) { gLevel = level; }
LogLevel Log::Level() { return gLevel; }

void Log::SetFile(const std::string& path) {
  std::lock_guard lock(gMutex);
  if (gFile >= 0) ::close(gFile);
  gFile = -1;
  if (path.empty()) return;
  gFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // Printed directly because Write would lock gMutex, which this call already holds, and block.
  // gFile stays negative, so lines still reach stderr only.
  if (gFile < 0) std::fprintf(stderr, "[warning] cannot open log file %s: %s\n", path.c_str(), std::strerror(errno));
}

void Log::SetCapture(bool on) {
  std::lock_guard lock(gMutex);
  gCapture = on;
  // Turning capture off clears too, so TakeCaptured has to come before it.
  gCaptured.clear();
}

std::string Log::TakeCaptured() {
  std::lock_guard lock(gMutex);
  std::string out;
  out.swap(gCaptured);
  return out;
}

void Log::Write(LogLevel level, std::string_view line) {
  std::string text = std::string("[") + LevelName(level) + "] ";
  text.append(line);
  text.push_back('\n');
  std::lock_guard lock(gMutex);
  // Tested before the level, so a direct Write is captured even below it.
  if (gCapture) {  // tests read the lines instead of the terminal
    gCaptured += text;
    return;
  }
  if (level >= gLevel.load()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    if (gFile >= 0) {
      ssize_t ignored = ::write(gFile, text.data(), text.size());
      (void)ignored;
    }
  }
}

}  // namespace engine
