#include "game/world/world_bindings.h"

#include "engine/content/component_registry.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/layer_controller.h"
#include "game/world/light_behaviour.h"
#include "game/world/section_controller.h"
#include "game/world/sections_container_controller.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

void RegisterWorldComponents(engine::ComponentRegistry& registry) {
  registry.Add<SectionsContainerController>()
      .Field("sectionsTransformList", &SectionsContainerController::sectionsTransformList)
      .Field("lightTransformList", SectionsContainerController::LightTransformListField());
  registry.Add<SectionController>().Field("sectionLayersList", &SectionController::sectionLayersList);
  registry.Add<LayerController>();
  registry.Add<UnmovableObjectBehaviour>()
      .Field("unmovableObjectType", &UnmovableObjectBehaviour::unmovableObjectType)
      .Field("spriteMaskForOverlimitChildren", &UnmovableObjectBehaviour::spriteMaskForOverlimitChildren)
      .Field("characterSettlePosition", &UnmovableObjectBehaviour::characterSettlePosition)
      .Field("isHolderAvailable", &UnmovableObjectBehaviour::isHolderAvailable);
  registry.Add<LightBehaviour>()
      .Field("lightOnArray", &LightBehaviour::lightOnArray)
      .Field("lightOffArray", &LightBehaviour::lightOffArray)
      .Field("isMusicSpot", &LightBehaviour::isMusicSpot);
}

}  // namespace game
