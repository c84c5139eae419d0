#pragma once
// The clip cache: recordings by asset name, read once from a sounds folder.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioLibrary {
 public:
  // Clips are read from `folder`. A folder that does not exist is logged once here.
  explicit AudioLibrary(std::string folder);

  // The clip `name` ("nesnedusme" reads <folder>/nesnedusme.wav; a name with its
  // own extension is used as it is). Read on first use and kept; never null:
  // a missing or broken file is logged once and gives a silent clip.
  AudioClipPtr Get(std::string_view name);
  // Reads these now, so that a first play does not wait for the disk.
  void Preload(const std::vector<std::string>& names);
  // Forgets every clip (sources that hold one keep it).
  void Clear() { clips_.clear(); }

  const std::string& folder() const { return folder_; }
  size_t size() const { return clips_.size(); }

 private:
  std::string folder_;
  bool folderMissing_ = false;
  std::unordered_map<std::string, AudioClipPtr> clips_;
};

// <folder of the running executable>/assets/sounds: where the build writes the recordings.
std::string DefaultSoundsFolder();

}  // namespace engine
