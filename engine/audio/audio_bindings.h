#pragma once
// Scene-file bindings of the audio components, and the recording field kind.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/content/field_codec.h"

namespace engine {

class ComponentRegistry;

// A recording is written as its name in the sounds folder, without ".wav"; the
// loader's AudioLibrary service finds it (a missing one plays silence, logged).
template <> struct FieldCodec<AudioClipPtr> {
  static bool Read(const nlohmann::json& value, AudioClipPtr& out, FieldReadContext& ctx, std::string& error);
};

void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace engine
