#pragma once
// A recording, decoded once into 16-bit samples and shared by every source that plays it.
// One read from a file is decoded at the first question about its sound (a source's
// first play), so a scene that names many recordings starts without reading them.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  struct Key {};  // keeps construction to the factories below

 public:
  // A clip of interleaved 16-bit samples. Empty `samples`, or a rate or channel
  // count out of range (logged), make a silent clip.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int frequency, int channels,
                                                      std::vector<int16_t> samples);
  // A clip with no sound, standing in for a recording that could not be read.
  static std::shared_ptr<const AudioClip> Silent(std::string name);
  // A WAV file, read and decoded at the first question about its sound. Any failure
  // then logs one line naming the file, and the clip is silent.
  static std::shared_ptr<const AudioClip> Load(std::string name, const std::string& path);

  AudioClip(Key, std::string name, int frequency, int channels, std::vector<int16_t> samples);
  AudioClip(Key, std::string name, std::string path);

  const std::string& name() const { return name_; }
  // Sample frames per second.
  int frequency() const { return Ready().frequency_; }
  int channels() const { return Ready().channels_; }
  // Sample frames (samples per channel).
  int64_t samples() const {
    const AudioClip& c = Ready();
    return c.channels_ > 0 ? static_cast<int64_t>(c.data_.size()) / c.channels_ : 0;
  }
  // Seconds.
  double length() const { return frequency() > 0 ? static_cast<double>(samples()) / frequency_ : 0.0; }
  // True when there is nothing to hear (the recording was missing or broken).
  bool isSilent() const { return Ready().data_.empty(); }
  // Interleaved samples.
  const std::vector<int16_t>& data() const { return Ready().data_; }
  // Unique in the process; backends key their converted copies by it.
  uint64_t id() const { return id_; }

 private:
  // Decodes the file the first time; the clip as it then is.
  const AudioClip& Ready() const {
    if (!path_.empty()) std::call_once(decoded_, [this] { Decode(); });
    return *this;
  }
  void Decode() const;

  std::string name_;
  std::string path_;  // the file of a clip decoded at its first use
  mutable std::once_flag decoded_;
  mutable int frequency_;
  mutable int channels_;
  mutable std::vector<int16_t> data_;
  uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
