/*
 * Turns asset names into clips and keeps each result, so a name is checked and read from disk once
 * until the cache is cleared. Get does the work, and Preload only runs it early. A bad name or a
 * missing folder also ends in a cached clip, a silent one.
 */
#include "engine/audio/audio_library.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

// Asset names stay inside the sounds folder.
bool IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The <= gives a trailing slash one more round: for "a/" start becomes 2, the size, and the
  // empty last part is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

AudioLibrary::AudioLibrary(std::string folder) : folder_(std::move(folder)) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec)) {
    folderMissing_ = true;
    Log::Warning("sounds folder ", folder_, " not found; every sound stays silent");
  }
}

AudioClipPtr AudioLibrary::Get(std::string_view name) {
  std::string key(name);
  if (auto it = clips_.find(key); it != clips_.end()) return it->second;

  AudioClipPtr clip;
  if (!IsSafeName(name)) {
    Log::Warning("audio clip name \"", name, "\" is not a name inside the sounds folder; it stays silent");
    clip = AudioClip::Silent(key);
  } else if (folderMissing_) {
    Log::Debug("audio clip \"", name, "\": no sounds folder");  // said once, at construction
    clip = AudioClip::Silent(key);
  } else {
    std::string file = key;
    // Any extension counts, so "drum.v2" is opened as it stands and gets no ".wav".
    if (std::filesystem::path(file).extension().empty()) file += ".wav";
    clip = AudioClip::Load(key, (std::filesystem::path(folder_) / file).string());
  }
  // The key is the name as asked, so "hit" and "hit.wav" are two entries for one file. Silent
  // results are kept too, so a failure is not retried before Clear.
  clips_.emplace(std::move(key), clip);
  return clip;
}

void AudioLibrary::Preload(const std::vector<std::string>& names) {
  for (const std::string& n : names) Get(n);
}

std::string DefaultSoundsFolder() {
  std::filesystem::path base;
  if (char* p = SDL_GetBasePath()) {
    base = p;
    SDL_free(p);
  } else {
    Log::Warning("cannot find the folder of the executable (", SDL_GetError(), "); looking for sounds in the working folder");
  }
  return (base / "assets" / "sounds").string();
}

}  // namespace engine
