/*
 * Turns a controller name into a parsed controller read from one JSON file in the animators
 * folder. Read checks the name, loads the text and parses it without touching the cache. Get puts
 * a map in front of Read that keeps failures as well as successes, while CheckAll runs Read over
 * the names found on disk.
 */
#include "engine/animation/animator_library.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"
#include "engine/json/json_read.h"

namespace engine {

namespace {

// A plain file name: nothing that climbs out of the animators folder.
bool IsControllerName(std::string_view name) {
  // The leading-dot test refuses "..", and both slash kinds are refused on every platform; a dot
  // further in, as in "child.v2", is accepted.
  return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace

AnimatorLibrary::AnimatorLibrary(std::filesystem::path assetsDir) : folder_(assetsDir / "animators") {
  // A path with a trailing slash has an empty filename, so "game/assets/" takes "assets" from its
  // parent path. The result serves messages only; files are opened through folder_.
  std::filesystem::path base = assetsDir.filename().empty() ? assetsDir.parent_path().filename() : assetsDir.filename();
  displayFolder_ = (base / "animators").generic_string();
}

std::string AnimatorLibrary::DisplayPath(std::string_view name) const {
  return displayFolder_ + "/" + std::string(name) + ".json";
}

bool AnimatorLibrary::Exists(std::string_view name) const {
  std::error_code ec;
  // With the error_code overload a failed lookup gives false instead of throwing.
  return IsControllerName(name) && std::filesystem::is_regular_file(folder_ / (std::string(name) + ".json"), ec);
}

AnimatorControllerPtr AnimatorLibrary::Read(std::string_view name, std::string& error) const {
  std::string file = DisplayPath(name);
  if (!IsControllerName(name)) {
    error = "not an animator controller name: \"" + std::string(name) + "\" (a file name in " + displayFolder_ +
            ", without \".json\")";
    return nullptr;
  }
  std::string text, err;
  if (!ReadTextFile(folder_ / (std::string(name) + ".json"), text, err)) {
    error = file + ": " + err;
    return nullptr;
  }
  return AnimatorController::Parse(text, std::string(name), file, error);
}

AnimatorControllerPtr AnimatorLibrary::Get(std::string_view name) {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  std::string error;
  AnimatorControllerPtr c = Read(name, error);
  if (!c) {
    Log::Error(error, "; animators with this controller stay idle");
    c = AnimatorController::Broken(std::string(name), DisplayPath(name), error);
  }
  controllers_.emplace(std::string(name), c);
  return c;
}

std::vector<std::string> AnimatorLibrary::Names() const {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets ec and gives an empty list.
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) names.push_back(it->path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> AnimatorLibrary::CheckAll() const {
  std::vector<std::string> errors;
  for (const std::string& name : Names()) {
    std::string error;
    if (!Read(name, error)) errors.push_back(error);
  }
  return errors;
}

}  // namespace engine
