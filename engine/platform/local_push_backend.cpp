/*
 * Feeds a PushSink with messages read from JSON files in a local folder. Start first sends a fresh
 * token, then lists, sorts, reads and parses the files, passing on each message that is accepted.
 * A file that fails a step is logged with the reason and skipped, and the rest still run.
 * CheckDependencies looks at the same folder without sending anything.
 */
#include "engine/platform/local_push_backend.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/json/json_read.h"

namespace engine {

namespace fs = std::filesystem;

// Works byte by byte: bytes outside printable ASCII become '?', so a two-byte UTF-8 letter gives
// two. The dots come on top of maxLength.
std::string LogSafe(std::string_view text, std::size_t maxLength) {
  std::string out;
  for (char c : text.substr(0, maxLength)) {
    auto u = static_cast<unsigned char>(c);
    out.push_back(u >= 0x20 && u < 0x7f ? c : '?');
  }
  if (text.size() > maxLength) out += "...";
  return out;
}

int LocalPushBackend::CheckDependencies() {
  std::error_code ec;
  fs::file_status st = fs::status(folder_, ec);
  // A missing folder counts as available; Start then sends just the token.
  if (!fs::exists(st)) return kPushDependenciesAvailable;
  if (!fs::is_directory(st)) return 1;
  // Opening the iterator shows whether the folder can be listed, which its status alone does not
  // tell.
  fs::directory_iterator it(folder_, ec);
  return ec ? 1 : kPushDependenciesAvailable;
}

namespace {

bool ReadString(const nlohmann::json& obj, const char* key, std::string& out, std::string& why) {
  auto it = obj.find(key);
  // An absent key is accepted and leaves `out` as it was; just a value of another kind fails.
  if (it == obj.end()) return true;
  if (!it->is_string()) {
    why = std::string("\"") + key + "\" is " + std::string(JsonKindName(*it)) + ", not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// At most `max` bytes of the file; false when it is bigger or cannot be read.
bool ReadSmallFile(const fs::path& path, std::size_t max, std::string& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be read";
    return false;
  }
  // Asking for one byte over the limit reveals a file that is too big without reading all of it.
  // gcount then trims the buffer to what was really read.
  out.resize(max + 1);
  in.read(out.data(), static_cast<std::streamsize>(max + 1));
  out.resize(static_cast<std::size_t>(in.gcount()));
  if (out.size() > max) {
    why = "is larger than " + std::to_string(max) + " bytes";
    return false;
  }
  return true;
}

}  // namespace

bool LocalPushBackend::ParseMessage(std::string_view text, PushMessage& out, std::string& why) {
  nlohmann::json doc;
  JsonReadOptions options;
  options.allowComments = false;
  options.maxDepth = kMaxDepth;
  if (!ParseJson(text, doc, why, options)) {
    why = "is not readable JSON (" + why + ")";
    return false;
  }
  if (!doc.is_object()) {
    why = "is " + std::string(JsonKindName(doc)) + ", not an object";
    return false;
  }
  auto from = doc.find("from");
  if (from == doc.end() || !from->is_string() || from->get_ref<const std::string&>().empty()) {
    why = "has no sender (\"from\" must be a non-empty string)";
    return false;
  }
  // Clears what a reused message held, since absent keys are not written below. A failure after
  // this point can leave `out` partly filled, so use it only when the result is true.
  out = {};
  if (!ReadString(doc, "from", out.from, why) || !ReadString(doc, "messageId", out.messageId, why)) return false;
  if (auto n = doc.find("notification"); n != doc.end()) {
    if (!n->is_object()) {
      why = "\"notification\" is not an object";
      return false;
    }
    if (!ReadString(*n, "title", out.title, why) || !ReadString(*n, "body", out.body, why)) return false;
  }
  if (auto d = doc.find("data"); d != doc.end()) {
    if (!d->is_object()) {
      why = "\"data\" is not an object";
      return false;
    }
    for (auto it = d->begin(); it != d->end(); ++it) {
      if (!it->is_string()) {
        why = "\"data\" member \"" + LogSafe(it.key(), 40) + "\" is not a string";
        return false;
      }
      out.data[it.key()] = it->get<std::string>();
    }
  }
  return true;
}

void LocalPushBackend::Start(PushSink& sink) {
  // A token of this run only: nothing keeps it, nothing can reuse it.
  std::random_device rd;
  std::string token;
  static const char kHex[] = "0123456789abcdef";
  // The low four bits pick one of 16 digits, so the token is 32 hex characters long.
  for (int i = 0; i < 32; ++i) token.push_back(kHex[rd() & 15]);
  sink.TokenReceived(std::move(token));

  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) return;
  std::vector<fs::path> files;
  // The error_code forms keep listing errors from throwing; an error ends the loop, and the files
  // found so far are still handled.
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    // Tested before adding, so exactly kMaxFiles files pass without a warning. Which ones are left
    // out depends on the listing order, as sorting comes later.
    if (files.size() == kMaxFiles) {
      Log::Warning("push messages: more than ", kMaxFiles, " files in the message folder; the rest are left unread");
      break;
    }
    files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes messages arrive in path order.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    std::string name = LogSafe(path.filename().string(), 80);
    std::string why;
    std::string text;
    PushMessage message;
    std::error_code fileEc;
    if (!fs::is_regular_file(path, fileEc)) {
      why = "is not a plain file";
    } else if (ReadSmallFile(path, kMaxFileBytes, text, why) && ParseMessage(text, message, why)) {
      sink.MessageReceived(std::move(message));
      continue;
    }
    Log::Warning("push messages: the message file \"", name, "\" ", LogSafe(why), "; skipped");
  }
}

}  // namespace engine
