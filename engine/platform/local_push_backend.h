#pragma once
// The desktop's stand-in for a device's push service: a folder of message files,
// read once when the client starts, in file-name order. Each file is one message:
//
//   {"from": "sender id", "messageId": "...", "notification": {"title": "...", "body": "..."},
//    "data": {"key": "text", ...}}
//
// The files come from outside, so they are read with care: at most kMaxFileBytes,
// JSON at most kMaxDepth deep, "from" a string, every other member optional and of
// its kind. A file that breaks a rule gets one log line naming it and why, and is
// skipped. The token is made afresh for each run and handed only to the client.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/push_messaging.h"

namespace engine {

class LocalPushBackend final : public PushBackend {
 public:
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;
  static constexpr int kMaxDepth = 8;
  static constexpr std::size_t kMaxFiles = 256;

  explicit LocalPushBackend(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // 0 when the folder is there and readable, or absent (nothing to deliver);
  // 1 when the path is there but not a folder that can be read.
  int CheckDependencies() override;
  void Start(PushSink& sink) override;

  // One message file's text into `out`; false with the reason.
  static bool ParseMessage(std::string_view text, PushMessage& out, std::string& why);

 private:
  std::filesystem::path folder_;
};

// `text` fit for one log line: control characters and bytes that are not printable
// ASCII shown as '?', cut to `maxLength` with "...".
std::string LogSafe(std::string_view text, std::size_t maxLength = 200);

}  // namespace engine
