#include "game/frontend/frontend_bindings.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_bindings.h"
#include "engine/content/component_registry.h"
#include "engine/json/json_read.h"

namespace engine {

bool FieldCodec<game::Sound>::Read(const nlohmann::json& value, game::Sound& out, FieldReadContext& ctx,
                                    std::string& error) {
  if (!value.is_object()) {
    error = "expected a sound row {\"Name\": ..., \"audioClip\": ..., \"isMusic\": ...}, got " + DescribeJson(value);
    return false;
  }
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it.key() != "Name" && it.key() != "audioClip" && it.key() != "isMusic") {
      error = "unknown member \"" + it.key() + "\" in a sound row";
      return false;
    }
  auto name = value.find("Name");
  if (name == value.end()) {
    error = "a sound row needs a \"Name\"";
    return false;
  }
  if (name->is_string()) {
    auto parsed = game::ParseSoundName(name->get<std::string>());
    if (!parsed) {
      error = "no sound named " + DescribeJson(*name);
      return false;
    }
    out.Name = *parsed;
  } else {
    int n = -1;
    if (!ReadJson(*name, n, error)) return false;
    if (n < 0 || n >= game::kSoundNamesCount) {
      error = "no sound numbered " + std::to_string(n);
      return false;
    }
    out.Name = static_cast<game::SoundNames>(n);
  }
  auto clip = value.find("audioClip");
  nlohmann::json clipName = clip != value.end() ? *clip : nlohmann::json(std::string(game::SoundNameText(out.Name)));
  if (!FieldCodec<AudioClipPtr>::Read(clipName, out.audioClip, ctx, error)) return false;
  auto music = value.find("isMusic");
  if (music != value.end() && !ReadJson(*music, out.isMusic, error)) return false;
  return true;
}

}  // namespace engine

namespace game {

void RegisterFrontendComponents(engine::ComponentRegistry& r) {
  r.Add<SoundManager>()
      .Field("isSoundOn", &SoundManager::isSoundOn)
      .Field("isMusicOn", &SoundManager::isMusicOn)
      .Field("sounds", &SoundManager::sounds);
}

}  // namespace game
