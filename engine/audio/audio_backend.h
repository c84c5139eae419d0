#pragma once
// The sound device behind the audio sources: SDL_mixer, or a silent stand-in
// for headless runs and tests. Keeps SDL out of every public header.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// One playback of one clip; 0 is no voice.
using VoiceId = uint64_t;

struct PlayRequest {
  AudioClipPtr clip;
  bool loop = false;
  float volume = 1;    // 0 to 1
  std::string source;  // who plays it (an object path), for the log and the record
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;

  // Starts the clip from its beginning; 0 when nothing could start (a silent clip, no channel).
  virtual VoiceId Start(const PlayRequest& request) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  // The voice is gone afterwards. Unknown or finished voices are ignored.
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Started and neither stopped nor run to its end; a paused voice is alive.
  virtual bool IsAlive(VoiceId voice) const = 0;
  // Silences everything without stopping it (the window is minimised, --mute).
  virtual void SetMuted(bool muted) = 0;

  // Commands between these two are meant to take effect together.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  // Once a frame, after the sources have had their say.
  virtual void Update() {}
};

enum class AudioBackendKind { Silent, SdlMixer };

struct AudioOptions {
  AudioBackendKind kind = AudioBackendKind::SdlMixer;
  // SDL audio driver ("dummy", "pulseaudio", ...); empty lets SDL choose. Only
  // takes effect when SDL's audio is not started yet.
  std::string driver;
  int frequency = 44100;
  int bufferSamples = 1024;
};

// Never null: when the SDL device cannot be opened, the reason is logged and
// the silent backend is used.
std::unique_ptr<AudioBackend> MakeAudioBackend(const AudioOptions& options);
// Null (after logging why) when SDL's audio or the mixer cannot be opened.
std::unique_ptr<AudioBackend> OpenSdlMixerBackend(const AudioOptions& options);

}  // namespace engine
