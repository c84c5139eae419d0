/*
 * Carries the sources' wishes to the device once a frame. Sources enter the list through Track
 * when they play, and each flush syncs them inside one backend batch, then lets go of the idle
 * ones. The list does not own its sources, so both sides clear their link when either goes away.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"

namespace engine {
namespace {
// Live systems, oldest first; the last one is current.
std::vector<AudioSystem*>& Live() {
  static std::vector<AudioSystem*> live;
  return live;
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) {
    Log::Warning("audio system made without a sound device; using the silent one");
    backend_ = std::make_unique<SilentAudioBackend>();
  }
  Live().push_back(this);
}

// Sources may outlive the system. With system_ null, their later Release returns early instead of
// calling into a destroyed object.
AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) {
    if (s->voice_) backend_->Stop(s->voice_);
    s->system_ = nullptr;
    s->voice_ = 0;
    s->voiceClip_.reset();
    s->restart_ = false;
    s->state_ = AudioSource::State::Stopped;
  }
  sources_.clear();
  // Removal is by value, so systems may be destroyed in any order; the newest one left becomes
  // current.
  std::erase(Live(), this);
}

AudioSystem* AudioSystem::Current() { return Live().empty() ? nullptr : Live().back(); }

void AudioSystem::SetMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  backend_->SetMuted(muted);
  Log::Info(muted ? "sound muted" : "sound unmuted");
}

void AudioSystem::Flush() {
  backend_->BeginBatch();
  for (AudioSource* s : sources_) s->Sync(*backend_);
  backend_->EndBatch();
  // Sources with nothing left to do leave until their next Play.
  std::erase_if(sources_, [](AudioSource* s) {
    if (!s->idle()) return false;
    s->system_ = nullptr;
    return true;
  });
}

void AudioSystem::LateTick(const FrameClock& /*clock*/) {
  // Commands go first, so the backend's update already sees this frame's starts, pauses and stops.
  Flush();
  backend_->Update();
}

void AudioSystem::Track(AudioSource* source) {
  source->system_ = this;
  sources_.push_back(source);
}

void AudioSystem::Forget(AudioSource* source) { std::erase(sources_, source); }

}  // namespace engine
