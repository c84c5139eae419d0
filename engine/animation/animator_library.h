#pragma once
// The controller cache: animator controllers by asset name, each read once from
// <assets>/animators/NAME.json and shared by every animator that names it.
// Give it to the content loader (ContentLoader::Provide, or AddAnimationContent in
// animation_bindings.h) so that scene files can name controllers.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"

namespace engine {

class AnimatorLibrary {
 public:
  // Reads from `assetsDir`/animators. Messages name files from the assets folder on
  // ("assets/animators/child.json").
  explicit AnimatorLibrary(std::filesystem::path assetsDir);

  // The controller `name`, read on first use and kept. Never null: a missing or broken
  // file is logged once (one line naming the file and the place) and gives a broken
  // controller, with which animators stay idle.
  AnimatorControllerPtr Get(std::string_view name);
  // Whether animators/NAME.json exists (whatever it holds).
  bool Exists(std::string_view name) const;
  // Reads the file afresh without keeping or logging it: null with the message when broken.
  AnimatorControllerPtr Read(std::string_view name, std::string& error) const;
  // The names of animators/*.json, sorted.
  std::vector<std::string> Names() const;
  // Reads every file afresh; one message for each broken one, in name order.
  std::vector<std::string> CheckAll() const;
  // Forgets every controller (animators that hold one keep it).
  void Clear() { controllers_.clear(); }

  const std::filesystem::path& folder() const { return folder_; }
  // "assets/animators/NAME.json".
  std::string DisplayPath(std::string_view name) const;

 private:
  std::filesystem::path folder_;
  std::string displayFolder_;
  std::map<std::string, AnimatorControllerPtr, std::less<>> controllers_;
};

}  // namespace engine
