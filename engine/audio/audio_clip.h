#pragma once
// A recording, decoded once into 16-bit samples and shared by every source that plays it.

#include <cstdint>
#include <memory>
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
  // Reads a WAV file. Any failure logs one line naming the file and gives a silent clip.
  static std::shared_ptr<const AudioClip> Load(std::string name, const std::string& path);

  AudioClip(Key, std::string name, int frequency, int channels, std::vector<int16_t> samples);

  const std::string& name() const { return name_; }
  // Sample frames per second.
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Sample frames (samples per channel).
  int64_t samples() const { return channels_ > 0 ? static_cast<int64_t>(data_.size()) / channels_ : 0; }
  // Seconds.
  double length() const { return frequency_ > 0 ? static_cast<double>(samples()) / frequency_ : 0.0; }
  // True when there is nothing to hear (the recording was missing or broken).
  bool isSilent() const { return data_.empty(); }
  // Interleaved samples.
  const std::vector<int16_t>& data() const { return data_; }
  // Unique in the process; backends key their converted copies by it.
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int frequency_;
  int channels_;
  std::vector<int16_t> data_;
  uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
