/*
 * Builds shared clips from samples in memory or from a WAV file whose reading is put off. Load
 * only records the path; the first getter that needs the sound runs Decode through the header's
 * call_once. Decode fills the mutable fields only after reading, decoding and the format check
 * have all succeeded, so a failure leaves the clip as constructed: mono, 44100 Hz, no samples.
 */
#include "engine/audio/audio_clip.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Starts at 1, so no clip gets id 0; atomic, so clips made on different threads still get distinct
// ids.
std::atomic<uint64_t> gNextClipId{1};
// Far above any recording of ours; keeps a wrong path from filling memory.
constexpr std::streamoff kMaxFileBytes = 64 << 20;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open the file";
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg gives -1 on failure, which must be caught before the size is used to allocate.
  if (size < 0) {
    problem = "cannot read the file";
    return false;
  }
  if (size > kMaxFileBytes) {
    problem = "file too large (" + std::to_string(size) + " bytes)";
    return false;
  }
  in.seekg(0, std::ios::beg);
  out.resize(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
    problem = "cannot read the file";
    return false;
  }
  return true;
}

// False (logged) for a format no device plays; else trims the samples to whole frames.
bool Usable(const std::string& name, int frequency, int channels, std::vector<int16_t>& samples) {
  if (frequency < 1000 || frequency > 384000 || channels < 1 || channels > 8) {
    Log::Warning("audio clip \"", name, "\": unusable format (", frequency, " Hz, ", channels,
                 " channels); it stays silent");
    return false;
  }
  // With 2 channels, 7 samples become 6. The range check above also keeps this modulo from
  // dividing by zero.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  return true;
}

}  // namespace

AudioClip::AudioClip(Key, std::string name, int frequency, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), data_(std::move(samples)),
      id_(gNextClipId.fetch_add(1)) {}

// A non-empty path is what makes Ready call Decode; the format set here stands until decoding
// succeeds.
AudioClip::AudioClip(Key, std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)), frequency_(44100), channels_(1), id_(gNextClipId.fetch_add(1)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels,
                                                        std::vector<int16_t> samples) {
  if (!Usable(name, frequency, channels, samples)) return Silent(std::move(name));
  return std::make_shared<const AudioClip>(Key{}, std::move(name), frequency, channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name) {
  return std::make_shared<const AudioClip>(Key{}, std::move(name), 44100, 1, std::vector<int16_t>{});
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string name, const std::string& path) {
  return std::make_shared<const AudioClip>(Key{}, std::move(name), path);
}

void AudioClip::Decode() const {
  std::vector<uint8_t> bytes;
  std::string problem;
  std::optional<WavData> wav;
  if (!ReadFile(path_, bytes, problem) || !(wav = DecodeWav(bytes, &problem))) {
    Log::Warning("audio clip \"", name_, "\" (", path_, "): ", problem, "; it stays silent");
    // Returning normally completes the call_once, so a failed file is not tried or logged again
    // for this clip.
    return;
  }
  // Decoding can succeed and still report a problem; that is logged and the clip keeps its sound.
  if (!problem.empty()) Log::Warning("audio clip \"", name_, "\" (", path_, "): ", problem);
  if (!Usable(name_, wav->frequency, wav->channels, wav->samples)) return;
  // Works on the fields directly: frequency() or data() here would enter the same call_once again
  // from inside it.
  frequency_ = wav->frequency;
  channels_ = wav->channels;
  data_ = std::move(wav->samples);
}

}  // namespace engine
