#include "engine/json/json_read.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, const JsonReadOptions& options) {
  using nlohmann::json;
  out = nullptr;
  bool tooDeep = false;
  // `depth` counts the containers already open, so the one starting now is depth + 1.
  // Refusing it keeps the deep part out of the document; the parser itself does not recurse.
  json::parser_callback_t limit = [&](int depth, json::parse_event_t event, json&) {
    if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
        depth >= options.maxDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  try {
    json parsed = json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/true, options.allowComments);
    if (tooDeep) {
      error = "arrays and objects nested deeper than " + std::to_string(options.maxDepth) + " levels";
      return false;
    }
    out = std::move(parsed);
    return true;
  } catch (const json::exception& e) {
    // what() is "[json.exception.parse_error.101] parse error at line 1, column 2: ...": keep the readable part.
    std::string what = e.what();
    size_t bracket = what.find("] ");
    error = (what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) ? what.substr(bracket + 2) : what;
    if (tooDeep) error = "arrays and objects nested deeper than " + std::to_string(options.maxDepth) + " levels";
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
