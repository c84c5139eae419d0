#pragma once
// The playground rides: the swing and the seesaw rock their riders for as long as
// they are taken; the slide and the balance board carry a rider once and put it
// down beside the ride, saved there. One controller in the scene drives them all
// with tweens; a character starts a ride when it settles on it (or is restored
// there) and stops it through StopRelatedAnimation when a finger takes it off.

#include <map>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class SceneObject;
}

namespace game {

class CharacterBehaviour;

class CharacterAdditionalMovements : public engine::ComponentBase<CharacterAdditionalMovements> {
 public:
  static constexpr const char* kTypeName = "CharacterAdditionalMovements";

  // The ride controller of the scene, set at creation; null once it is destroyed.
  static inline CharacterAdditionalMovements* Instance = nullptr;

  float swingTimeOut = 1.5f;     // one half-swing, seconds
  float seesawTimeOut = 1.25f;   // one seesaw tilt, seconds
  bool isSwingActive = false;    // the swing keeps swinging
  bool isSeesawActive = true;    // the seesaw keeps rocking; recomputed by every AnimateRelatedSeeSaw
  engine::SceneObject* leftSeesawSlot = nullptr;
  engine::SceneObject* rightSeesawSlot = nullptr;
  engine::Tween seeSawTween;     // the first tilt of the last two-rider cycle
  engine::AudioClipPtr swingSound;   // at each swing turn
  engine::AudioClipPtr seesawSound;  // at the end of each seesaw cycle
  engine::Tween slidesTween;     // the last slide ride

  void Awake() override;
  void OnDestroy() override;

  // Starts (or carries on) the swing whose "SwingCord" holder is given: child 0 is its
  // moving part, child 1 the rider. Taken off, it finishes its cycle, comes to rest and
  // only then takes a rider again.
  void AnimateRelatedSwing(engine::SceneObject* relatedSwing);
  // One seesaw cycle on the plank (child 0 the left seat, child 1 the right): with two
  // riders it rocks and goes on while both stay; with one it tilts to that side once.
  void AnimateRelatedSeeSaw(engine::SceneObject* relatedSeeSawSlotParent);
  // Slides the character (a child of the slide now) from where it sits on the slide's
  // line to its bottom mark (child 1), then puts it down on the floor beside it.
  void StartSlidesMovement(engine::SceneObject* slidesObject, CharacterBehaviour* relatedCharacter);
  // The height on the slide's line for `point`, in the slide's space, from its top mark
  // (child 0) to its bottom mark (child 1): a little higher near the top, lower near the
  // bottom, so the rider sits on the curve of the picture.
  float FindYPositionOnSlides(engine::SceneObject* slidesObject, engine::Vector3 point) const;
  // Walks the character along the board at its riding height (child 0) to its end
  // (child 1), then puts it down beside the board.
  void StartBalanceBoardMovement(engine::SceneObject* balanceBoardObject, CharacterBehaviour* relatedCharacter);
  // A timed routine, run by the character a finger took off `relatedParent`: ends the
  // ride that parent belongs to and stands the character upright.
  engine::Routine StopRelatedAnimation(CharacterBehaviour* character, engine::SceneObject* relatedParent);

 private:
  void SwingForward(engine::SceneObject* swing);
  void SwingBackward(engine::SceneObject* swing);
  void SwingTurn(engine::SceneObject* swing);
  void SetSwingTrigger(engine::SceneObject* swing, std::string_view trigger) const;
  void PlayOn(engine::SceneObject* owner, const engine::AudioClipPtr& clip) const;
  void SeeSawSecondTilt(engine::SceneObject* plank);
  void SeeSawCycleEnd(engine::SceneObject* plank);
  void TiltPlank(engine::SceneObject* plank, float angle);
  // Puts a slide or board rider down where the ride left it and saves it there.
  void EndRide(CharacterBehaviour* rider, engine::SceneObject* newParent, engine::Vector3 shift);

  // The plank whose two-rider cycle is running: a cycle already rocking carries on and
  // takes a second call as "keep going", so two loops never fight over one plank.
  engine::SceneObject* rockingPlank_ = nullptr;
  // Each slider's own ride: taking one child off the slide stops its ride, not another's.
  std::map<const CharacterBehaviour*, engine::Tween> slideRides_;
};

}  // namespace game
