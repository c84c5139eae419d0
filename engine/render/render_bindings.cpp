/*
 * Connects the render and UI components to the content loader. Two codecs turn JSON into a Sprite
 * and a UIEventCall, returning false with a message in error when the value has the wrong shape.
 * RegisterRenderComponents then lists each component type with the fields that can be set by name.
 */
#include "engine/render/render_bindings.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/component_registry.h"
#include "engine/json/json_read.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/floor_sorting.h"
#include "engine/render/particle_system.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace engine {

// Null gives an empty sprite and a string gives a sprite of that name; anything else is an error.
// A name without a file is still accepted, with a warning, so loading goes on.
bool FieldCodec<Sprite>::Read(const nlohmann::json& value, Sprite& out, FieldReadContext& ctx, std::string& error) {
  if (value.is_null()) {
    out = Sprite();
    return true;
  }
  if (!value.is_string()) {
    error = "expected a sprite name, got " + DescribeJson(value);
    return false;
  }
  out = Sprite(value.get<std::string>());
  if (!out.empty()) {
    // The error_code form of exists does not throw when the file system reports an error; it
    // returns false, and the name is warned about like a missing one.
    std::error_code ec;
    if (!std::filesystem::exists(ctx.assetsDir() / "sprites" / (out.name + ".svg"), ec)) {
      // The set lives as long as the process and is shared by all calls, so the lock guards it
      // against reads on several threads.
      static std::mutex m;
      static std::set<std::string> warned;
      std::lock_guard lock(m);
      // insert reports true only for a name not yet in the set, so a sprite used by many
      // components is warned about once.
      if (warned.insert(out.name).second) Log::Warning("sprite \"", out.name, "\" has no file in assets/sprites");
    }
  }
  return true;
}

// Reads the operation, then the optional argument, and the target last. On failure the earlier
// members of out may already have been written, so use it only after true is returned.
bool FieldCodec<UIEventCall>::Read(const nlohmann::json& value, UIEventCall& out, FieldReadContext& ctx,
                                   std::string& error) {
  if (!value.is_object()) {
    error = "expected a call {\"target\": ..., \"call\": ...}, got " + DescribeJson(value);
    return false;
  }
  // Unknown members are refused, so a misspelt "arguments" is reported instead of being silently
  // ignored.
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it.key() != "target" && it.key() != "call" && it.key() != "argument") {
      error = "unknown member \"" + it.key() + "\" in a call";
      return false;
    }
  auto target = value.find("target");
  auto call = value.find("call");
  if (target == value.end() || call == value.end()) {
    error = "a call needs a \"target\" and a \"call\"";
    return false;
  }
  if (!ReadJson(*call, out.call, error)) return false;
  // An empty string passes the string read above, so it needs a test of its own.
  if (out.call.empty()) {
    error = "a call names no operation";
    return false;
  }
  // Without an "argument", out.argument keeps the value it came with.
  if (auto arg = value.find("argument"); arg != value.end() && !ReadJson(*arg, out.argument, error)) return false;
  // The object codec resolves the target and sets the error, so its result is the result of the
  // whole call.
  return FieldCodec<SceneObject*>::Read(*target, out.target, ctx, error);
}

// The quoted name and the member pointer are independent: a member can be renamed without changing
// the name it is registered under. A public field not listed here is not registered by this
// function.
void RegisterRenderComponents(ComponentRegistry& r) {
  r.Add<Camera>().Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
  r.Add<SpriteRenderer>()
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("drawMode", &SpriteRenderer::drawMode)
      .Field("size", &SpriteRenderer::size)
      .Field("sortingOrder", &SpriteRenderer::sortingOrder)
      .Field("maskInteraction", &SpriteRenderer::maskInteraction)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY);
  // A mask has no order of its own; the draw walk stores it with its enclosing sorting group
  // instead of a draw key.
  r.Add<SpriteMask>().Field("sprite", &SpriteMask::sprite);
  // This order is only the first part of the group's level; depth and scene order come from its
  // object.
  r.Add<SortingGroup>().Field("sortingOrder", &SortingGroup::sortingOrder);
  // The first field is the order units are drawn at, the other two the inclusive range that makes
  // a child a unit.
  r.Add<FloorSorting>()
      .Field("sortingOrder", &FloorSorting::sortingOrder)
      .Field("lowestOrder", &FloorSorting::lowestOrder)
      .Field("highestOrder", &FloorSorting::highestOrder);
  r.Add<TextLabel>()
      .Field("text", &TextLabel::text)
      .Field("color", &TextLabel::color)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("alignment", &TextLabel::alignment)
      .Field("maxWidth", &TextLabel::maxWidth)
      .Field("sortingOrder", &TextLabel::sortingOrder);
  // No ranges are given here. The particle system itself treats a negative emissionRate or
  // maxParticles as zero, and a negative endSize or endColor alpha as keeping the start value.
  r.Add<ParticleSystem>()
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("direction", &ParticleSystem::direction)
      .Field("spread", &ParticleSystem::spread)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("sprite", &ParticleSystem::sprite)
      .Field("sortingOrder", &ParticleSystem::sortingOrder)
      .Field("simulationSpace", &ParticleSystem::simulationSpace);
  r.Add<Canvas>()
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
  r.Add<RectTransform>()
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("maxWidthOfParent", &RectTransform::maxWidthOfParent);
  r.Add<UIImage>()
      .Field("sprite", &UIImage::sprite)
      .Field("color", &UIImage::color)
      .Field("fillMethod", &UIImage::fillMethod)
      .Field("fillAmount", &UIImage::fillAmount)
      .Field("fillOrigin", &UIImage::fillOrigin)
      .Field("fillClockwise", &UIImage::fillClockwise)
      .Field("preserveAspect", &UIImage::preserveAspect)
      .Field("tiled", &UIImage::tiled)
      .Field("raycastTarget", &UIImage::raycastTarget);
  r.Add<UIText>()
      .Field("text", &UIText::text)
      .Field("color", &UIText::color)
      .Field("fontSize", &UIText::fontSize)
      .Field("alignment", &UIText::alignment)
      .Field("wrap", &UIText::wrap)
      .Field("raycastTarget", &UIText::raycastTarget);
  r.Add<UIButton>()
      .Field("interactable", &UIButton::interactable)
      .Field("pressedColor", &UIButton::pressedColor)
      .Field("onClick", &UIButton::onClick)
      .Field("onPointerDown", &UIButton::onPointerDown)
      .Field("onPointerUp", &UIButton::onPointerUp);
}

}  // namespace engine
