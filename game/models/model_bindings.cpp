/*
 * Registers two components' scene-file fields, so that a loaded scene can fill in a painting
 * part's two sprites and the listener that a tappable object's taps go to.
 */
#include "game/models/model_bindings.h"

#include "engine/content/component_registry.h"
#include "engine/render/render_bindings.h"
#include "game/models/painting_part.h"
#include "game/models/touchable_object.h"
#include "game/touch/on_touch_listener.h"

namespace game {

void RegisterModelComponents(engine::ComponentRegistry& r) {
  r.Add<PaintingPart>()
      .Field("paintedSprite", &PaintingPart::paintedSprite)
      .Field("unpaintedSprite", &PaintingPart::unpaintedSprite);
  r.Add<TouchableObject>().Field("listener", &TouchableObject::listener);
}

}  // namespace game
