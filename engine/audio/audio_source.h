#pragma once
// A component that plays clips: the way game code makes a sound.
//
//   source->clip = library.Get("nesnedusme");
//   source->loop = false;
//   source->Play();
//
// Commands take effect together at the audio system's turn in the frame, so a
// source started and silenced in the same frame is never heard; isPlaying()
// answers at once.

#include <memory>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioSource : public ComponentBase<AudioSource> {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";

  AudioSource() = default;
  // Copies the settings, not the playback.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  AudioClipPtr clip;         // what Play starts
  bool loop = false;         // read when playback starts
  float volume = 1;          // 0 to 1, followed while playing
  bool playOnAwake = false;  // play each time the source is enabled

  // Starts `clip` from its beginning (a playing source starts over). A paused
  // source whose clip is unchanged continues where it paused instead.
  // No clip, a silent clip, or a source that is switched off: nothing plays.
  void Play();
  // Holds the playback where it is; only a playing source pauses.
  void Pause();
  // Continues a paused source; anything else is left as it is.
  void UnPause();
  void Stop();
  // Sounding now: started, not paused, not stopped, not run to its end.
  bool isPlaying() const;
  bool isPaused() const;
  // The device's voice of the playback in progress; 0 when nothing has reached it.
  VoiceId voice() const { return voice_; }

  void OnEnable() override;
  // A switched-off source stops.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };
  // Brings the device in line with what was asked; called by AudioSystem::Flush.
  void Sync(AudioBackend& backend);
  // Stops the voice now and leaves the system.
  void Release();
  bool idle() const { return voice_ == 0 && !restart_; }

  State state_ = State::Stopped;
  bool restart_ = false;  // a fresh start is waiting for the next flush
  AudioSystem* system_ = nullptr;
  VoiceId voice_ = 0;
  AudioClipPtr voiceClip_;
  bool voicePaused_ = false;
  float sentVolume_ = -1;
};

}  // namespace engine
