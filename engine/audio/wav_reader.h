#pragma once
// Reading RIFF WAVE files into 16-bit samples.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
  int frequency = 0;       // sample frames per second
  int channels = 0;
  int bitsPerSample = 0;   // as stored in the file
  bool isFloat = false;    // stored as IEEE floats
  std::vector<int16_t> samples;  // interleaved, converted to 16 bits
};

// Decodes PCM (8, 16, 24 or 32-bit integers, 32 or 64-bit floats; 1 to 8 channels).
// Empty when the bytes are not such a file, with the reason in `problem`.
// A data chunk cut short is kept as far as it goes, and `problem` says so.
std::optional<WavData> DecodeWav(std::span<const uint8_t> bytes, std::string* problem = nullptr);

}  // namespace engine
