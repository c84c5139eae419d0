/*
 * Keeps what game code asked of a sound apart from what the device has been told. Play, Pause,
 * UnPause and Stop only change the wanted state; Sync, run from the system's flush, compares it
 * with the voice and sends the difference. A source joins the system's list on Play and is dropped
 * by a flush once it is idle. Release is the exception that reaches the device at once.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

float DeviceVolume(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }  // NaN gives 0 too

}  // namespace

// The playback fields keep their defaults, so the copy starts stopped and outside the system's
// list, even when the original is playing.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentBase<AudioSource>(other), clip(other.clip), loop(other.loop), volume(other.volume),
      playOnAwake(other.playOnAwake) {}

AudioSource::~AudioSource() { Release(); }

void AudioSource::Play() {
  // The lines below name the object: its path is made only when they are kept.
  const bool debug = Log::Level() <= LogLevel::Debug;
  if (!isActiveAndEnabled()) {
    if (debug)
      Log::Debug("audio source on ", gameObject() ? gameObject()->Path() : std::string("nothing"),
                 " is switched off; nothing plays");
    return;
  }
  if (!clip || clip->isSilent()) {
    // A missing recording was logged when it was loaded; here it is just quiet.
    if (debug)
      Log::Debug("audio source on ", gameObject()->Path(), ": ", clip ? "silent clip " + clip->name() : "no clip");
    Stop();
    return;
  }
  // A set system_ means the source is already in that system's list, so it is tracked only once
  // however often Play is called.
  if (!system_) {
    AudioSystem* sys = AudioSystem::Current();
    if (!sys) {
      static bool told = false;
      if (!told) Log::Warning("no audio system: sounds are not played");
      told = true;
      return;
    }
    sys->Track(this);
  }
  // A source paused before its first flush still has restart_ set, so it falls through to a fresh
  // start, as does one whose clip was changed while paused.
  if (state_ == State::Paused && !restart_ && voice_ && voiceClip_ == clip) {
    state_ = State::Playing;
    return;
  }
  state_ = State::Playing;
  restart_ = true;
}

void AudioSource::Pause() {
  if (isPlaying()) state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::Stop() {
  // voice_ stays set, because the next Sync needs the id to stop the sound on the device.
  state_ = State::Stopped;
  restart_ = false;
}

bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !system_) return false;
  // A waiting start counts as playing although the device has no voice for it yet.
  return restart_ || (voice_ != 0 && system_->backend().IsAlive(voice_));
}

bool AudioSource::isPaused() const {
  if (state_ != State::Paused || !system_) return false;
  return restart_ || (voice_ != 0 && system_->backend().IsAlive(voice_));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Sync(AudioBackend& backend) {
  if (restart_) {
    if (voice_) backend.Stop(voice_);
    voice_ = 0;
    voiceClip_.reset();
    // restart_ stays set here, which keeps the source from being idle, so the flush leaves it in
    // the list to wait.
    if (state_ != State::Playing) return;  // paused before it began: starts on UnPause
    PlayRequest request;
    request.clip = clip;
    request.loop = loop;
    request.volume = DeviceVolume(volume);
    request.source = gameObject() ? gameObject()->Path() : std::string();
    voice_ = backend.Start(request);
    voiceClip_ = voice_ ? clip : nullptr;
    voicePaused_ = false;
    sentVolume_ = request.volume;
    restart_ = false;
    // A refused start is not tried again on later flushes; it takes another Play.
    if (!voice_) state_ = State::Stopped;
    return;
  }
  if (!voice_) return;
  // This covers both a requested stop and a clip that ran to its end. Clearing voice_ makes the
  // source idle, so the same flush drops it.
  if (state_ == State::Stopped || !backend.IsAlive(voice_)) {
    backend.Stop(voice_);
    voice_ = 0;
    voiceClip_.reset();
    state_ = State::Stopped;
    return;
  }
  bool wantPaused = state_ == State::Paused;
  if (wantPaused != voicePaused_) {
    if (wantPaused) {
      backend.Pause(voice_);
    } else {
      backend.Resume(voice_);
    }
    voicePaused_ = wantPaused;
  }
  float v = DeviceVolume(volume);
  // The clamped values are compared, so going from 1.5 to 2 sends nothing: both are 1 to the
  // device.
  if (v != sentVolume_) {
    backend.SetVolume(voice_, v);
    sentVolume_ = v;
  }
}

// Cannot wait for a flush: the system holds plain pointers, so a source being destroyed must leave
// the list now. A second call finds system_ null and does nothing, as when OnDestroy is followed
// by the destructor.
void AudioSource::Release() {
  if (!system_) return;
  if (voice_) system_->backend().Stop(voice_);
  system_->Forget(this);
  system_ = nullptr;
  voice_ = 0;
  voiceClip_.reset();
  restart_ = false;
  state_ = State::Stopped;
}

}  // namespace engine
