/*
 * Ties the field names used in scene files to the members they fill, one chain per component type:
 * Add picks the type and each Field pairs a text with a member pointer. The compiler checks the
 * pointers but not the texts, so a renamed member can keep its old text and existing scene files
 * still match. State worked out while running, such as the child touching the hoop or the number
 * of musicians, is left out and starts from the defaults in its class.
 */
#include "game/characters/characters_bindings.h"

#include "engine/animation/animator.h"
#include "engine/audio/audio_bindings.h"
#include "engine/audio/audio_source.h"
#include "engine/content/component_registry.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/particle_system.h"
#include "game/characters/basketball_behaviour.h"
#include "game/characters/character_additional_movements.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/character_hand_behaviour.h"
#include "game/characters/character_selection_controller.h"
#include "game/characters/hulahop_behaviour.h"
#include "game/characters/instrument_sounds_controller.h"
#include "game/characters/mouth_behaviour.h"
#include "game/characters/music_seat_controller.h"
#include "game/characters/school_bus_behaviour.h"
#include "game/characters/sonar_object_behaviour.h"

namespace game {

void RegisterCharactersComponents(engine::ComponentRegistry& registry) {
  // MusicSeatController starts and stops the two note particle systems, and skips one that is
  // null.
  registry.Add<CharacterBehaviour>()
      .Field("characterAnimator", &CharacterBehaviour::characterAnimator)
      .Field("characterRigidbody", &CharacterBehaviour::characterRigidbody)
      .Field("leftHand", &CharacterBehaviour::leftHand)
      .Field("rightHand", &CharacterBehaviour::rightHand)
      .Field("readingBookSpriteObject", &CharacterBehaviour::readingBookSpriteObject)
      .Field("noteParticleRight", &CharacterBehaviour::noteParticleRight)
      .Field("noteParticleLeft", &CharacterBehaviour::noteParticleLeft)
      .Field("positionControlOffset", &CharacterBehaviour::positionControlOffset);
  registry.Add<CharacterHandBehaviour>()
      .Field("ownerCharacter", &CharacterHandBehaviour::ownerCharacter)
      .Field("handType", &CharacterHandBehaviour::handType)
      .Field("handSlotPosition", &CharacterHandBehaviour::handSlotPosition);
  // A null sideHead counts as hidden, so the eating triggers are set; a null eatSound makes eating
  // silent.
  registry.Add<MouthBehaviour>()
      .Field("characterAnimator", &MouthBehaviour::characterAnimator)
      .Field("eatSound", &MouthBehaviour::eatSound)
      .Field("sideHead", &MouthBehaviour::sideHead);
  registry.Add<BasketballBehaviour>()
      .Field("target", &BasketballBehaviour::target)
      .Field("mSonar", &BasketballBehaviour::mSonar)
      .Field("audioSource", &BasketballBehaviour::audioSource);
  // audioSource may stay unset: Awake then takes the one on the hoop's own object. holohopSound
  // replaces that source's clip.
  registry.Add<HulahopBehaviour>()
      .Field("audioSource", &HulahopBehaviour::audioSource)
      .Field("holohopSound", &HulahopBehaviour::holohopSound);
  // The same source has to be in the band's audioSourcesAll as well, because the band starts and
  // stops loops from that list and uses the seat's pointer just for volume.
  registry.Add<MusicSeatController>()
      .Field("instruments", &MusicSeatController::instruments)
      .Field("instrumentAudioSource", &MusicSeatController::instrumentAudioSource)
      .Field("soundNames", &MusicSeatController::soundNames);
  registry.Add<InstrumentSoundsController>().Field("audioSourcesAll", &InstrumentSoundsController::audioSourcesAll);
  registry.Add<SonarObjectBehaviour>().Field("characterBehaviour", &SonarObjectBehaviour::characterBehaviour);
  // busDefaultPosition and isBusOnScreen are not bound, as they are run-time state.
  registry.Add<CharacterSelectionController>()
      .Field("schoolBus", &CharacterSelectionController::schoolBus)
      .Field("busSeatContainer", &CharacterSelectionController::busSeatContainer)
      .Field("backWheels", &CharacterSelectionController::backWheels)
      .Field("frontWheels", &CharacterSelectionController::frontWheels)
      .Field("characterSelectionButton", &CharacterSelectionController::characterSelectionButton)
      .Field("swipeAmount_Y", &CharacterSelectionController::swipeAmount_Y)
      .Field("swipeTimeToComplete", &CharacterSelectionController::swipeTimeToComplete);
  // The limits are local x. With the defaults -13, 13 and 1, the bus is pulled back once it is
  // beyond -14 or 14.
  registry.Add<SchoolBusBehaviour>()
      .Field("xPositionRightLimit", &SchoolBusBehaviour::xPositionRightLimit)
      .Field("xPositionLeftLimit", &SchoolBusBehaviour::xPositionLeftLimit)
      .Field("xPositionLimitOffset", &SchoolBusBehaviour::xPositionLimitOffset);
  registry.Add<CharacterAdditionalMovements>()
      .Field("swingTimeOut", &CharacterAdditionalMovements::swingTimeOut)
      .Field("seesawTimeOut", &CharacterAdditionalMovements::seesawTimeOut)
      .Field("swingSound", &CharacterAdditionalMovements::swingSound)
      .Field("seesawSound", &CharacterAdditionalMovements::seesawSound);
}

}  // namespace game
