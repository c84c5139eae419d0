#pragma once
// The developer log: stderr and, once a data folder is known, a file in it.
// Never shown to the child. Safe to call from any thread.

#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

class Log {
 public:
  // Lines below this level are dropped (default Info; Debug with SCHOOL_LOG=debug).
  static void SetLevel(LogLevel level);
  static LogLevel Level();
  // Also append every line to this file (created 0600); an empty path closes it.
  static void SetFile(const std::string& path);
  // Keep lines in memory instead of printing them, for tests that assert on the log.
  static void SetCapture(bool on);
  static std::string TakeCaptured();

  static void Write(LogLevel level, std::string_view line);

  template <typename... Args> static void Debug(const Args&... a) { Emit(LogLevel::Debug, a...); }
  template <typename... Args> static void Info(const Args&... a) { Emit(LogLevel::Info, a...); }
  template <typename... Args> static void Warning(const Args&... a) { Emit(LogLevel::Warning, a...); }
  template <typename... Args> static void Error(const Args&... a) { Emit(LogLevel::Error, a...); }

 private:
  template <typename... Args> static void Emit(LogLevel level, const Args&... a) {
    if (level < Level()) return;
    std::ostringstream s;
    (s << ... << a);
    Write(level, s.str());
  }
};

}  // namespace engine
