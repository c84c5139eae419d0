#include "engine/json/json_read.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, const JsonReadOptions& options) {
  using nlohmann::json;
  out = nullptr;
  bool tooDeep = false;
  std::string duplicate;
  // The keys of each open object: a repeated key would silently replace the first.
  std::vector<std::vector<std::string>> keys;
  // `depth` counts the containers already open, so the one starting now is depth + 1.
  // Refusing it keeps the deep part out of the document; the parser itself does not recurse.
  json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    if (tooDeep) return false;  // refused objects report no end: stop keeping count
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (depth >= options.maxDepth) {
          tooDeep = true;
          return false;
        }
        if (event == json::parse_event_t::object_start && options.rejectDuplicateKeys) keys.emplace_back();
        return true;
      case json::parse_event_t::key:
        if (options.rejectDuplicateKeys && !keys.empty() && parsed.is_string()) {
          const auto& k = parsed.get_ref<const std::string&>();
          auto& seen = keys.back();
          if (duplicate.empty() && std::find(seen.begin(), seen.end(), k) != seen.end()) duplicate = k;
          seen.push_back(k);
        }
        return true;
      case json::parse_event_t::object_end:
        if (options.rejectDuplicateKeys && !keys.empty()) keys.pop_back();
        return true;
      default:
        return true;
    }
  };
  // The parser takes a NUL byte for the end of the text and would quietly drop the rest.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = "a NUL byte at line " + std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n')) +
            " (not a text file?)";
    return false;
  }
  auto deep = [&] { return "arrays and objects nested deeper than " + std::to_string(options.maxDepth) + " levels"; };
  try {
    json parsed = json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/true, options.allowComments);
    if (tooDeep) {
      error = deep();
      return false;
    }
    if (!duplicate.empty()) {
      error = "the key \"" + duplicate + "\" appears twice in one object";
      return false;
    }
    out = std::move(parsed);
    return true;
  } catch (const json::exception& e) {
    // what() is "[json.exception.parse_error.101] parse error at line 1, column 2: ...": keep the readable part.
    std::string what = e.what();
    size_t bracket = what.find("] ");
    error = (what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) ? what.substr(bracket + 2) : what;
    if (tooDeep) error = deep();
    return false;
  } catch (const std::exception& e) {
    error = std::string("cannot parse: ") + e.what();
    return false;
  }
}

bool ReadTextFile(const std::filesystem::path& path, std::string& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    error = "no such file";
    return false;
  }
  if (std::filesystem::is_directory(path, ec)) {
    error = "a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) {
    error = "cannot read";
    return false;
  }
  out = std::move(s).str();
  return true;
}

std::string_view JsonKindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return "a number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

std::string DescribeJson(const nlohmann::json& value) {
  constexpr size_t kMaxShown = 40;
  if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    std::string shown = s.size() > kMaxShown ? s.substr(0, kMaxShown) + "..." : s;
    return "\"" + shown + "\"";
  }
  // A scalar's dump() does not recurse; a container is named, never printed.
  if (value.is_primitive() && !value.is_binary() && !value.is_discarded()) return value.dump();
  return std::string(JsonKindName(value));
}

}  // namespace engine
