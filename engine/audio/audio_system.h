#pragma once
// The audio system: owns the sound device and hands it the sources' commands
// once a frame. Add it to the runtime (Runtime::AddSystem); the newest live one
// is the one sources play on.

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioSource;

class AudioSystem final : public FrameSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  // Every source stops; sources that live on keep their settings.
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The newest live audio system, or null.
  static AudioSystem* Current();

  AudioBackend& backend() { return *backend_; }
  const AudioBackend& backend() const { return *backend_; }

  // Silences everything without stopping anything (minimised window, --mute).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  // Sends the sources' commands to the device, all in one batch. The frame
  // loop does this in LateTick; tests may call it directly.
  void Flush();
  void LateTick(const FrameClock& clock) override;

  // Sources with something playing or waiting to play.
  size_t activeSourceCount() const { return sources_.size(); }

 private:
  friend class AudioSource;
  void Track(AudioSource* source);
  void Forget(AudioSource* source);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  bool muted_ = false;
};

}  // namespace engine
