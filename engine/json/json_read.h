#pragma once
// Reading JSON text safely: a depth limit while parsing, every failure a message
// instead of an exception. Only the light forward header of nlohmann/json here.
//
// Never copy or dump() a parsed document of unknown depth: both recurse. A
// document that came through ParseJson is at most `maxDepth` deep.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct JsonReadOptions {
  bool allowComments = true;  // "//" and "/* */" comments, as in scene files
  int maxDepth = 256;         // arrays and objects nested deeper fail the parse
  bool rejectDuplicateKeys = true;  // a key twice in one object fails the parse
};

// Parses `text` into `out`. False (and `out` null) with `error` set, for example
// "parse error at line 3, column 7: syntax error while parsing value - ..." or
// "the key "components" appears twice in one object".
bool ParseJson(std::string_view text, nlohmann::json& out, std::string& error, const JsonReadOptions& options = {});

// Reads a whole file into `out`. False with the reason in `error` ("no such file").
bool ReadTextFile(const std::filesystem::path& path, std::string& out, std::string& error);

// "a boolean", "a number", "a string", "an array", "an object", "null".
std::string_view JsonKindName(const nlohmann::json& value);

// A short form of a value for messages: strings quoted (long ones cut), numbers and
// literals as written, containers by kind. Never walks into a container.
std::string DescribeJson(const nlohmann::json& value);

}  // namespace engine
