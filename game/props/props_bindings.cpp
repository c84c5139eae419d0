/*
 * Ties the text names used in scene files to C++ member pointers, so that loaded scene data can
 * fill a prop, its sensor and the bin. Each Add call opens the list for one component type, and
 * the chained Field calls extend that list. The strings stand apart from the members: renaming a
 * member leaves its key as it was, while changing a key cuts off scenes that use it.
 */
#include "game/props/props_bindings.h"

#include "engine/audio/audio_bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/render_bindings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "game/props/garbage_behaviour.h"
#include "game/props/movable_object_behaviour.h"
#include "game/props/sonar_object_behaviour_on_objects.h"

namespace game {

void RegisterPropsComponents(engine::ComponentRegistry& registry) {
  // State such as isHeld, isReleased and defaultPosition has no key, because it arises while the
  // prop lives. isDeleted is the exception among the state flags, so a scene can start a prop as
  // thrown away.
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
      .Field("audioSource", &MovableObjectBehaviour::audioSource)
      .Field("sonarObjectBehaviour", &MovableObjectBehaviour::sonarObjectBehaviour);
  // Needs no keys: its Start finds the prop on the parent object, and contacts fill
  // collidedObject.
  registry.Add<SonarObjectBehaviourOnObjects>();
  // The sets of props over the bin's triggers stay unbound; the sensors add and remove entries
  // during play.
  registry.Add<GarbageBehaviour>()
      .Field("garbageCover", &GarbageBehaviour::garbageCover)
      .Field("garbageFrontLayer", &GarbageBehaviour::garbageFrontLayer)
      .Field("garbageCoverSpriteArray", &GarbageBehaviour::garbageCoverSpriteArray)
      .Field("coverOpenSound", &GarbageBehaviour::coverOpenSound)
      .Field("coverCloseSound", &GarbageBehaviour::coverCloseSound);
}

}  // namespace game
