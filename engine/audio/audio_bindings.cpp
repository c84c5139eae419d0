/*
 * Lets scene files describe audio sources, by turning a recording's JSON name into a shared clip
 * and by registering the source's fields under their JSON names.
 */
#include "engine/audio/audio_bindings.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_library.h"
#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "engine/json/json_read.h"

namespace engine {

bool FieldCodec<AudioClipPtr>::Read(const nlohmann::json& value, AudioClipPtr& out, FieldReadContext& ctx,
                                     std::string& error) {
  // Null is a valid value that clears the clip; any other non-string fails below and leaves `out`
  // untouched.
  if (value.is_null()) {
    out = nullptr;
    return true;
  }
  if (!value.is_string()) {
    error = "expected a recording name, got " + DescribeJson(value);
    return false;
  }
  std::string name = value.get<std::string>();
  // A name the library cannot supply does not fail here: once the value is a string, Read returns
  // true.
  AudioLibrary* library = ctx.Service<AudioLibrary>();
  // Without a library (the lint) the name is kept in a silent clip.
  out = library ? library->Get(name) : AudioClip::Silent(name);
  return true;
}

void RegisterAudioComponents(ComponentRegistry& r) {
  r.Add<AudioSource>()
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
