/*
 * Imitates playback with arithmetic instead of sound. A voice stores when it started and how long
 * it was paused, and its position and end are worked out from unscaled time whenever they are
 * asked for. Starts, pauses, resumes, stops and volume changes are also written to a bounded event
 * record, stamped with time and frame.
 */
#include "engine/audio/silent_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"

namespace engine {
namespace {
// Frame times are sums of float steps; this keeps an exact boundary on the side of "ended".
constexpr double kEpsilon = 1e-9;
}  // namespace

const char* ToString(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Play: return "play";
    case AudioEvent::Kind::Pause: return "pause";
    case AudioEvent::Kind::UnPause: return "unpause";
    case AudioEvent::Kind::Stop: return "stop";
    case AudioEvent::Kind::Volume: return "volume";
  }
  return "?";
}

// While paused, the clock is frozen at pausedAt. Started at 10, paused at 12 and resumed at 15, a
// voice has pausedFor 3, so at 16 it has played 16 - 10 - 3 = 3 seconds.
double SilentAudioBackend::Elapsed(const Voice& v) const {
  double now = v.pausedAt >= 0 ? v.pausedAt : Time::unscaledTime();
  return now - v.started - v.pausedFor;
}

bool SilentAudioBackend::Alive(const Voice& v) const {
  double length = v.clip ? v.clip->length() : 0;
  // Checked before loop, so a looping voice of no length is dead too, and Position never divides
  // by a zero length.
  if (length <= 0) return false;
  return v.loop || Elapsed(v) < length - kEpsilon;
}

void SilentAudioBackend::Record(AudioEvent::Kind kind, const Voice& v) {
  // A full record loses its older half in one go: at 10000 events the first 5000 are dropped.
  // Shifting the rest is then rare, not needed for each new event.
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
  AudioEvent e;
  e.kind = kind;
  e.clip = v.clip ? v.clip->name() : std::string();
  e.source = v.source;
  e.loop = v.loop;
  e.volume = v.volume;
  e.muted = muted_;
  e.time = Time::unscaledTime();
  e.frame = Time::frameCount();
  events_.push_back(std::move(e));
}

VoiceId SilentAudioBackend::Start(const PlayRequest& request) {
  if (!request.clip || request.clip->isSilent()) return 0;
  Voice v;
  v.clip = request.clip;
  v.source = request.source;
  v.loop = request.loop;
  v.volume = request.volume;
  v.started = Time::unscaledTime();
  // Recorded before the move below, which would leave v without its clip and source.
  Record(AudioEvent::Kind::Play, v);
  VoiceId id = next_++;
  voices_.emplace(id, std::move(v));
  return id;
}

void SilentAudioBackend::Pause(VoiceId voice) {
  auto it = voices_.find(voice);
  // A second pause is ignored; moving pausedAt later would count the time already paused as
  // played.
  if (it == voices_.end() || !Alive(it->second) || it->second.pausedAt >= 0) return;
  it->second.pausedAt = Time::unscaledTime();
  Record(AudioEvent::Kind::Pause, it->second);
}

void SilentAudioBackend::Resume(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.pausedAt < 0) return;
  Voice& v = it->second;
  v.pausedFor += Time::unscaledTime() - v.pausedAt;
  v.pausedAt = -1;
  Record(AudioEvent::Kind::UnPause, v);
}

void SilentAudioBackend::Stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Only a voice cut short leaves a stop event; one that ran to its end is removed without a
  // record.
  if (Alive(it->second)) Record(AudioEvent::Kind::Stop, it->second);
  voices_.erase(it);
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || it->second.volume == volume) return;
  it->second.volume = volume;
  Record(AudioEvent::Kind::Volume, it->second);
}

bool SilentAudioBackend::IsAlive(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it != voices_.end() && Alive(it->second);
}

void SilentAudioBackend::Update() {
  // Only frees entries: an ended voice already answers as not alive before it is removed. Paused
  // voices stay, since their elapsed time stands still.
  std::erase_if(voices_, [&](const auto& kv) { return !Alive(kv.second); });
}

int SilentAudioBackend::PlayCount(std::string_view clip) const {
  // Counts what the record still holds, so plays dropped by trimming or ClearEvents are not
  // included.
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::Play && e.clip == clip;
  }));
}

int SilentAudioBackend::voiceCount() const {
  // The map's size would be too high, since ended voices remain in it until Update or Stop.
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const auto& kv) { return Alive(kv.second); }));
}

double SilentAudioBackend::Position(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !Alive(it->second)) return 0;
  double elapsed = Elapsed(it->second);
  // For a loop of 2 seconds, 5 seconds elapsed gives position 1, in the third pass.
  return it->second.loop ? std::fmod(elapsed, it->second.clip->length()) : elapsed;
}

}  // namespace engine
