#pragma once
// A sound device that makes no sound: it keeps time by the frame clock and
// records what plays, so tests and headless runs can look.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

struct AudioEvent {
  enum class Kind { Play, Pause, UnPause, Stop, Volume };
  Kind kind = Kind::Play;
  std::string clip;
  std::string source;
  bool loop = false;
  float volume = 1;    // the voice's volume after the event
  bool muted = false;  // everything was muted at that moment
  double time = 0;     // unscaled game time
  int64_t frame = 0;
};

const char* ToString(AudioEvent::Kind kind);

class SilentAudioBackend final : public AudioBackend {
 public:
  // The record keeps the latest this many events.
  static constexpr size_t kMaxEvents = 10000;

  std::string_view name() const override { return "silent"; }
  VoiceId Start(const PlayRequest& request) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  // A voice lives for its clip's length of unscaled frame time, paused time not
  // counted; a looping one until it is stopped.
  bool IsAlive(VoiceId voice) const override;
  void SetMuted(bool muted) override { muted_ = muted; }
  void Update() override;

  const std::vector<AudioEvent>& events() const { return events_; }
  void ClearEvents() { events_.clear(); }
  // Play events of that clip in the record.
  int PlayCount(std::string_view clip) const;
  bool muted() const { return muted_; }
  // Voices alive now.
  int voiceCount() const;
  // Seconds played of a live voice (within the current pass of a loop); 0 otherwise.
  double Position(VoiceId voice) const;

 private:
  struct Voice {
    AudioClipPtr clip;
    std::string source;
    bool loop = false;
    float volume = 1;
    double started = 0;
    double pausedAt = -1;  // < 0 while not paused
    double pausedFor = 0;
  };
  double Elapsed(const Voice& v) const;
  bool Alive(const Voice& v) const;
  void Record(AudioEvent::Kind kind, const Voice& v);

  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<AudioEvent> events_;
  VoiceId next_ = 1;
  bool muted_ = false;
};

}  // namespace engine
