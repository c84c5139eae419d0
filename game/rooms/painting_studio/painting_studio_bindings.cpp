/*
 * Ties the easel's scene-set members to the names content uses for them and registers the paper
 * wrap, so that the registry knows both component types.
 */
#include "game/rooms/painting_studio/painting_studio_bindings.h"

#include "engine/audio/audio_bindings.h"
#include "engine/content/component_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/render/render_bindings.h"
#include "engine/render/sprite_renderer.h"
#include "game/rooms/painting_studio/painting_container_controller.h"
#include "game/rooms/painting_studio/paper_wrap_behaviour.h"

namespace game {

// Members the easel fills in itself, such as currentObject, audioSource and fakeCanvasDefaultY,
// are left out, since Awake sets them.
void RegisterPaintingStudioComponents(engine::ComponentRegistry& registry) {
  registry.Add<PaintingContainerController>()
      .Field("canvas", &PaintingContainerController::canvas)
      .Field("canvasDefaultSprite", &PaintingContainerController::canvasDefaultSprite)
      .Field("canvasCollider", &PaintingContainerController::canvasCollider)
      .Field("dashedLine", &PaintingContainerController::dashedLine)
      .Field("fakeCanvas", &PaintingContainerController::fakeCanvas)
      .Field("rollSprites", &PaintingContainerController::rollSprites)
      .Field("rollObject", &PaintingContainerController::rollObject)
      .Field("paintingObjects", &PaintingContainerController::paintingObjects)
      .Field("activePaperWraps", &PaintingContainerController::activePaperWraps)
      .Field("paperWrapPool", &PaintingContainerController::paperWrapPool);
  // Has no fields to bind: a wrap finds its easel through PaintingContainerController::Instance.
  registry.Add<PaperWrapBehaviour>();
}

}  // namespace game
