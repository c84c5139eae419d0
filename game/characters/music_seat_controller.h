#pragma once
// A music seat (a character holder named "...MusicSeat"): its loose instrument lies
// on it while it is empty; a musician hides it, shows notes and makes the seat's loop
// audible. The drum seat also starts the drum kit ("Bateri") playing.

#include <vector>

#include "engine/core/component.h"
#include "game/helpers/sound_names.h"

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace game {

class MusicSeatController : public engine::ComponentBase<MusicSeatController> {
 public:
  static constexpr const char* kTypeName = "MusicSeatController";

  std::vector<engine::SceneObject*> instruments;        // shown on the empty seat
  engine::AudioSource* instrumentAudioSource = nullptr;  // this seat's loop
  SoundNames soundNames = SoundNames::gitar;             // the loop's row in the sound table

  // `setState` true: the seat is empty again; false: `characterTransform` plays here.
  void SetInstrumentState(bool setState, engine::SceneObject* characterTransform);
  // The musician's start of the seat's loop. A loop the band already plays (silent)
  // is left where it is in time: started over it would fall out of step.
  void PlaySeatSound();
};

}  // namespace game
