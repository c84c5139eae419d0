/*
 * Lets scene files fill the world's components. RegisterWorldComponents ties each JSON key to a
 * member through a member pointer, and the fixtures' list of fixed positions is made of entries
 * that the FieldCodec here reads. Read hands each member of an entry to the codec of that member's
 * own type and turns a failure into a message naming the key; Remap later passes the object
 * references of an entry through a ReferenceMap.
 */
#include "game/world/world_bindings.h"

#include <nlohmann/json.hpp>

#include "engine/content/component_registry.h"
#include "engine/json/json_read.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/layer_controller.h"
#include "game/world/light_behaviour.h"
#include "game/world/music_section_filter_controller.h"
#include "game/world/section_controller.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace engine {

bool FieldCodec<game::LimitedMovementStruct>::Read(const nlohmann::json& value, game::LimitedMovementStruct& out,
                                                    FieldReadContext& ctx, std::string& error) {
  if (!value.is_object()) {
    error = "expected a fixed position {\"Transform\": ..., \"Position\": ...}, got " + DescribeJson(value);
    return false;
  }
  // Clears whatever the caller's struct held, so a member absent from the JSON ends at its
  // default. After a failure further down, `out` may be partly filled.
  out = {};
  // Tested before value["Transform"] below: `value` is const, and operator[] on a const
  // nlohmann::json object must not be given a missing key.
  bool hasTransform = false;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    bool ok = true;
    if (key == "Transform") {
      hasTransform = true;
      ok = FieldCodec<SceneObject*>::Read(*it, out.Transform, ctx, error);
    } else if (key == "Position") {
      ok = FieldCodec<Vector3>::Read(*it, out.Position, ctx, error);
    } else if (key == "SecondPosition") {
      ok = FieldCodec<Vector3>::Read(*it, out.SecondPosition, ctx, error);
    } else if (key == "isDuplicated") {
      ok = FieldCodec<bool>::Read(*it, out.isDuplicated, ctx, error);
    } else if (key == "isSettled") {
      ok = FieldCodec<bool>::Read(*it, out.isSettled, ctx, error);
    } else if (key == "targetParent") {
      ok = FieldCodec<SceneObject*>::Read(*it, out.targetParent, ctx, error);
    } else {
      // A misspelt key such as "Positon" stops the read here; ignored, it would leave the position
      // at zero without a word.
      error = "unknown member \"" + key + "\" in a fixed position";
      return false;
    }
    if (!ok) {
      error = "\"" + key + "\": " + error;
      return false;
    }
  }
  // Every entry names its prop: the lookups by prop would silently never match.
  if (!hasTransform || value["Transform"].is_null()) {
    // Checked after the loop, so the order of the members does not matter; an explicit null is
    // refused like a missing key.
    error = "a fixed position needs the \"Transform\" of its prop";
    return false;
  }
  return true;
}

// Covers the two object pointers of the struct; the vectors and flags refer to nothing. A further
// pointer member needs a line here as well as a branch in Read.
void FieldCodec<game::LimitedMovementStruct>::Remap(game::LimitedMovementStruct& value, const ReferenceMap& map) {
  FieldCodec<SceneObject*>::Remap(value.Transform, map);
  FieldCodec<SceneObject*>::Remap(value.targetParent, map);
}

}  // namespace engine

namespace game {

void RegisterWorldComponents(engine::ComponentRegistry& registry) {
  registry.Add<SectionsContainerController>()
      .Field("sectionsTransformList", &SectionsContainerController::sectionsTransformList)
      .Field("lightTransformList", SectionsContainerController::LightTransformListField());
  registry.Add<SectionController>().Field("sectionLayersList", &SectionController::sectionLayersList);
  registry.Add<LayerController>();
  // unmovableObjectId has no key: the fixture forms it from the hierarchy at run time.
  registry.Add<UnmovableObjectBehaviour>()
      .Field("limitedMovementObjectsAvaliablePositionArray",
             &UnmovableObjectBehaviour::limitedMovementObjectsAvaliablePositionArray)
      .Field("unmovableObjectType", &UnmovableObjectBehaviour::unmovableObjectType)
      .Field("spriteMaskForOverlimitChildren", &UnmovableObjectBehaviour::spriteMaskForOverlimitChildren)
      .Field("characterSettlePosition", &UnmovableObjectBehaviour::characterSettlePosition)
      .Field("isHolderAvailable", &UnmovableObjectBehaviour::isHolderAvailable);
  registry.Add<LightBehaviour>()
      .Field("lightOnArray", &LightBehaviour::lightOnArray)
      .Field("lightOffArray", &LightBehaviour::lightOffArray)
      .Field("isMusicSpot", &LightBehaviour::isMusicSpot)
      .Field("roomDarkOverlay", &LightBehaviour::roomDarkOverlay)
      .Field("roomDarkAlpha", &LightBehaviour::roomDarkAlpha)
      .Field("roomDarkFadeDuration", &LightBehaviour::roomDarkFadeDuration);
  registry.Add<MusicSectionFilterController>()
      .Field("effectSpriteRenderer", &MusicSectionFilterController::effectSpriteRenderer)
      .Field("maxLampNumber", &MusicSectionFilterController::maxLampNumber);
}

}  // namespace game
