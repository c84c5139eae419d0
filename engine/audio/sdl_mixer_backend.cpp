// The SDL_mixer sound device. One voice is one mixer channel; channels are
// added as more sounds overlap. Levels glide (a few milliseconds) instead of
// jumping, so the band's loops can be muted and unmuted without a click.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;
// Level changes glide over this long, so muting, pausing or stopping never clicks.
constexpr double kRampSeconds = 0.005;
// A pause or halt waits for the audio thread to report silence, but never longer than this.
constexpr Uint32 kQuietWaitMs = 250;
bool gOpen = false;  // SDL_mixer has one device per process

// A channel's level, followed by the audio thread.
struct ChannelGain {
  std::atomic<float> target{1};
  std::atomic<bool> snap{true};     // jump straight to the target (a new voice)
  std::atomic<bool> silent{false};  // the glide has reached silence
  float current = 1;                // audio thread only
  float step = 1;                   // change per sample frame
  int channels = 2;
};

// Runs on the audio thread, on the channel's samples before they are mixed (16-bit device format).
void SDLCALL ApplyGain(int /*chan*/, void* stream, int len, void* udata) {
  auto* g = static_cast<ChannelGain*>(udata);
  float target = g->target.load(std::memory_order_relaxed);
  if (g->snap.exchange(false)) g->current = target;
  if (g->current == 1 && target == 1) {
    g->silent = false;
    return;
  }
  auto* s = static_cast<Sint16*>(stream);
  int frames = len / static_cast<int>(sizeof(Sint16)) / g->channels;
  for (int f = 0; f < frames; ++f) {
    if (g->current < target) g->current = std::min(target, g->current + g->step);
    if (g->current > target) g->current = std::max(target, g->current - g->step);
    for (int c = 0; c < g->channels; ++c, ++s) *s = static_cast<Sint16>(*s * g->current);
  }
  g->silent = g->current == 0 && target == 0;
}

class SdlMixerBackend final : public AudioBackend {
 public:
  SdlMixerBackend(int frequency, Uint16 format, int channels)
      : frequency_(frequency), format_(format), channels_(channels), smooth_(format == AUDIO_S16SYS) {
    Grow(Mix_AllocateChannels(kFirstChannels));
  }

  ~SdlMixerBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [id, c] : chunks_) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
  }

  std::string_view name() const override { return "sdl_mixer"; }

  VoiceId Start(const PlayRequest& r) override {
    if (!r.clip || r.clip->isSilent()) return 0;
    Mix_Chunk* chunk = ChunkFor(r.clip);
    if (!chunk) return 0;
    int ch = FreeChannel();
    if (ch < 0) {
      Log::Warning("audio: no free channel for ", r.clip->name(), " on ", r.source);
      return 0;
    }
    VoiceId id = next_++;
    Voice& v = voices_[id];
    v.channel = ch;
    v.volume = r.volume;
    // The level is set before the channel sounds: it must not start at its last voice's level.
    if (smooth_) {
      ChannelGain& g = *gains_[static_cast<size_t>(ch)];
      g.target = Level(v);
      g.snap = true;
      g.silent = Level(v) == 0;
      Mix_Volume(ch, MIX_MAX_VOLUME);
      Mix_RegisterEffect(ch, ApplyGain, nullptr, &g);  // effects are dropped when a channel ends
    } else {
      Mix_Volume(ch, MixVolume(std::clamp(v.volume, 0.0f, 1.0f)));  // muting is the master volume's job here
    }
    if (Mix_PlayChannel(ch, chunk, r.loop ? -1 : 0) < 0) {
      Log::Warning("audio: cannot play ", r.clip->name(), ": ", Mix_GetError());
      voices_.erase(id);
      return 0;
    }
    owner_[static_cast<size_t>(ch)] = id;
    return id;
  }

  void Pause(VoiceId id) override {
    Voice* v = Find(id);
    if (!v || v->paused) return;
    v->paused = true;
    if (!smooth_) {
      Mix_Pause(v->channel);
      return;
    }
    SetLevel(*v);  // glides to silence; Update pauses the channel once it is there
    v->pausePending = true;
    v->pausedSince = SDL_GetTicks();
  }

  void Resume(VoiceId id) override {
    Voice* v = Find(id);
    if (!v || !v->paused) return;
    v->paused = false;
    if (!v->pausePending) Mix_Resume(v->channel);  // paused for real: glides up from silence
    v->pausePending = false;
    if (smooth_) SetLevel(*v);
  }

  void Stop(VoiceId id) override {
    if (Voice* v = Find(id)) {
      int ch = v->channel;
      owner_[static_cast<size_t>(ch)] = 0;
      if (smooth_ && !Mix_Paused(ch)) {
        gains_[static_cast<size_t>(ch)]->target = 0;  // Update halts it once it is quiet
        halting_.push_back({ch, SDL_GetTicks()});
      } else {
        Mix_HaltChannel(ch);
      }
    }
    voices_.erase(id);
  }

  void SetVolume(VoiceId id, float volume) override {
    if (Voice* v = Find(id)) {
      v->volume = volume;
      SetLevel(*v);
    }
  }

  bool IsAlive(VoiceId id) const override { return Find(id) != nullptr; }

  void SetMuted(bool muted) override {
    muted_ = muted;
    if (!smooth_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    for (auto& [id, v] : voices_)
      if (Owns(id, v.channel)) SetLevel(v);
  }

  void Update() override {
    Uint32 now = SDL_GetTicks();
    for (auto& [id, v] : voices_)
      if (v.pausePending && Owns(id, v.channel) && Quiet(v.channel, v.pausedSince, now)) {
        Mix_Pause(v.channel);
        v.pausePending = false;
      }
    std::erase_if(halting_, [&](const Halting& h) {
      if (owner_[static_cast<size_t>(h.channel)] != 0) return true;  // already playing something else
      if (!Quiet(h.channel, h.since, now)) return false;
      Mix_HaltChannel(h.channel);
      return true;
    });
    std::erase_if(voices_, [&](const auto& kv) { return !Owns(kv.first, kv.second.channel); });
    // Converted copies of clips nobody holds any more.
    if (++frames_ % 300 == 0)
      std::erase_if(chunks_, [](auto& kv) {
        if (!kv.second.clip.expired()) return false;
        Mix_FreeChunk(kv.second.chunk);
        return true;
      });
  }

 private:
  struct Voice {
    int channel = -1;
    float volume = 1;
    bool paused = false;
    bool pausePending = false;  // gliding to silence before the channel pauses
    Uint32 pausedSince = 0;
  };
  struct Halting {
    int channel;
    Uint32 since;
  };
  struct Cached {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };

  bool Quiet(int ch, Uint32 since, Uint32 now) const {
    return gains_[static_cast<size_t>(ch)]->silent || now - since >= kQuietWaitMs || !Mix_Playing(ch);
  }
  float Level(const Voice& v) const { return muted_ || v.paused ? 0.0f : std::clamp(v.volume, 0.0f, 1.0f); }
  void SetLevel(const Voice& v) {
    if (smooth_) {
      gains_[static_cast<size_t>(v.channel)]->target = Level(v);
    } else {
      Mix_Volume(v.channel, MixVolume(std::clamp(v.volume, 0.0f, 1.0f)));
    }
  }
  static int MixVolume(float v) { return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f); }

  // A channel keeps its voice until it falls silent or another voice takes it.
  bool Owns(VoiceId id, int ch) const {
    return ch >= 0 && static_cast<size_t>(ch) < owner_.size() && owner_[static_cast<size_t>(ch)] == id &&
           Mix_Playing(ch);  // a paused channel counts as playing
  }
  Voice* Find(VoiceId id) {
    auto it = voices_.find(id);
    return it != voices_.end() && Owns(id, it->second.channel) ? &it->second : nullptr;
  }
  const Voice* Find(VoiceId id) const { return const_cast<SdlMixerBackend*>(this)->Find(id); }

  void Grow(int count) {
    owner_.resize(static_cast<size_t>(count), 0);
    while (gains_.size() < owner_.size()) {
      gains_.push_back(std::make_unique<ChannelGain>());
      gains_.back()->channels = channels_;
      gains_.back()->step = static_cast<float>(1.0 / (kRampSeconds * frequency_));
    }
  }

  int FreeChannel() {
    for (size_t i = 0; i < owner_.size(); ++i)
      if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (owner_.size() >= kMaxChannels) return -1;
    int first = static_cast<int>(owner_.size());
    Grow(Mix_AllocateChannels(first * 2));
    return static_cast<int>(owner_.size()) > first ? first : -1;
  }

  // The clip in the device's own format, made on first play.
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    if (auto it = chunks_.find(clip->id()); it != chunks_.end()) return it->second.chunk;
    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(),
                                 format_, static_cast<Uint8>(channels_), frequency_);
    if (need < 0) {
      Log::Warning("audio: cannot convert ", clip->name(), ": ", SDL_GetError());
      return nullptr;
    }
    size_t bytes = clip->data().size() * sizeof(int16_t);
    auto* buf = static_cast<Uint8*>(SDL_malloc(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1))));
    if (!buf) return nullptr;
    std::memcpy(buf, clip->data().data(), bytes);
    cvt.buf = buf;
    cvt.len = static_cast<int>(bytes);
    cvt.len_cvt = cvt.len;
    if (need > 0 && SDL_ConvertAudio(&cvt) != 0) {
      Log::Warning("audio: cannot convert ", clip->name(), ": ", SDL_GetError());
      SDL_free(buf);
      return nullptr;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf, static_cast<Uint32>(cvt.len_cvt));
    if (!chunk) {
      SDL_free(buf);
      return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    chunks_[clip->id()] = Cached{clip, chunk};
    return chunk;
  }

  int frequency_;
  Uint16 format_;
  int channels_;
  bool smooth_;  // level glides need the 16-bit device format we ask for
  bool muted_ = false;
  std::vector<VoiceId> owner_;                        // per channel: the voice that last started there
  std::vector<std::unique_ptr<ChannelGain>> gains_;  // per channel, never moved: the audio thread holds them
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<Halting> halting_;  // stopped voices gliding to silence
  std::unordered_map<uint64_t, Cached> chunks_;
  VoiceId next_ = 1;
  uint64_t frames_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlMixerBackend(const AudioOptions& options) {
  if (gOpen) {
    Log::Warning("audio: the SDL sound device is already open");
    return nullptr;
  }
  if (!options.driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("audio: cannot start SDL audio: ", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, 2, options.bufferSamples) != 0) {
    Log::Warning("audio: cannot open the sound device: ", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("audio: SDL_mixer on driver ", driver ? driver : "?", ", ", frequency, " Hz, ", channels, " channels");
  gOpen = true;
  return std::make_unique<SdlMixerBackend>(frequency, format, channels);
}

std::unique_ptr<AudioBackend> MakeAudioBackend(const AudioOptions& options) {
  if (options.kind == AudioBackendKind::SdlMixer) {
    if (auto b = OpenSdlMixerBackend(options)) return b;
    Log::Warning("audio: playing silently instead");
  }
  return std::make_unique<SilentAudioBackend>();
}

}  // namespace engine
