#include "game/props/props_bindings.h"

#include "engine/audio/audio_bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "game/props/movable_object_behaviour.h"

namespace game {

void RegisterPropsComponents(engine::ComponentRegistry& registry) {
  registry.Add<MovableObjectBehaviour>()
      .Field("movableObjectType", &MovableObjectBehaviour::movableObjectType)
      .Field("movementType", &MovableObjectBehaviour::movementType)
      .Field("isPersistent", &MovableObjectBehaviour::isPersistent)
      .Field("isAlternativeSounded", &MovableObjectBehaviour::isAlternativeSounded)
      .Field("mRigidbody", &MovableObjectBehaviour::mRigidbody)
      .Field("mSpriteRenderer", &MovableObjectBehaviour::mSpriteRenderer)
      .Field("mCollider", &MovableObjectBehaviour::mCollider)
      .Field("shadow", &MovableObjectBehaviour::shadow)
      .Field("isDeleted", &MovableObjectBehaviour::isDeleted)
      .Field("planetTMP", &MovableObjectBehaviour::planetTMP)
      .Field("planetActiveBG", &MovableObjectBehaviour::planetActiveBG)
      .Field("tmpSettledColor", &MovableObjectBehaviour::tmpSettledColor)
      .Field("tmpHeldColor", &MovableObjectBehaviour::tmpHeldColor)
      .Field("onSettledAudio", &MovableObjectBehaviour::onSettledAudio)
      .Field("audioSource", &MovableObjectBehaviour::audioSource);
}

}  // namespace game
