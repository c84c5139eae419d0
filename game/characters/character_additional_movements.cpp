/*
 * Runs the swing, seesaw, slide and balance board as chains of tweens whose completion handlers
 * start the next step. Swing and seesaw repeat: a flag read at the end of a round decides whether
 * another begins. Slide and board are single moves that finish in EndRide, which hands the rider
 * to a floor and unlocks its hands. StopRelatedAnimation breaks a ride off early and chooses what
 * to stop by the name of the parent it is given. The flags, the seat pointers and the seesaw tween
 * exist once per controller, while slide tweens are kept per rider.
 */
#include "game/characters/character_additional_movements.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_system.h"
#include "game/characters/character_behaviour.h"
#include "game/helpers/audio_manager.h"
#include "game/helpers/constants.h"
#include "game/helpers/extensions.h"
#include "game/world/unmovable_object_behaviour.h"

namespace game {

namespace {

// Degrees to each side of upright, so a full leg from one end to the other turns 60.
constexpr float kSwingAngle = 30;
constexpr float kSeesawAngle = 15;
constexpr float kSlideSpeed = 6;         // units per second
// A duration per unit, where the slide has a speed: the board multiplies by this and the slide
// divides by its own. Half a second per unit is 2 units per second.
constexpr float kBoardSecondsPerUnit = 0.5f;

// Null for a null object as well as for an index past the last child, so callers can nest lookups
// and test the result once.
engine::SceneObject* ChildAt(engine::SceneObject* o, int index) {
  return o && o->childCount() > index ? o->GetChild(index) : nullptr;
}

CharacterBehaviour* AsCharacter(engine::SceneObject* o) {
  return o && o->CompareTag(Constants::TAG_OBJECT_CHARACTER) ? o->GetComponent<CharacterBehaviour>() : nullptr;
}

// The rider of a seesaw seat: its first child, when that is a character.
CharacterBehaviour* SeatRider(engine::SceneObject* seat) { return AsCharacter(ChildAt(seat, 0)); }

engine::Vector3 ZAngle(float degrees) { return {0, 0, degrees}; }

}  // namespace

void CharacterAdditionalMovements::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second ride controller \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
}

void CharacterAdditionalMovements::OnDestroy() {
  // A later controller may have taken the place already; the older one must not clear it on its
  // way out.
  if (Instance == this) Instance = nullptr;
}

void CharacterAdditionalMovements::PlayOn(engine::SceneObject* owner, const engine::AudioClipPtr& clip) const {
  auto* source = owner ? owner->GetComponent<engine::AudioSource>() : nullptr;
  if (!source) {
    engine::Log::Warning("ride \"", owner ? owner->Path() : std::string("?"), "\" has no audio source; it rides silently");
    return;
  }
  // A null clip leaves the source with the clip it has, which is how the slide plays its sound.
  if (clip) source->clip = clip;
  AudioManager::Play(source);
}

// --- swing ---

void CharacterAdditionalMovements::SetSwingTrigger(engine::SceneObject* swing, std::string_view trigger) const {
  // Child 0 of a swing is the part that moves, child 1 the rider. With no character there nothing
  // is triggered, and the swing moves on empty.
  if (CharacterBehaviour* rider = AsCharacter(ChildAt(swing, 1))) rider->TriggerAnimation(trigger);
}

void CharacterAdditionalMovements::AnimateRelatedSwing(engine::SceneObject* relatedSwing) {
  if (!relatedSwing || !ChildAt(relatedSwing, 0)) {
    engine::Log::Warning("swing \"", relatedSwing ? relatedSwing->Path() : std::string("?"),
                         "\" has no moving part (child 0); it does not swing");
    return;
  }
  // A swing starting from rest needs its first trigger here; in later rounds SwingTurn sends it.
  if (!isSwingActive) SetSwingTrigger(relatedSwing, Constants::TRIGGER_SWING_BACKWARD);
  isSwingActive = true;
  SwingForward(relatedSwing);
}

// Four tweens run side by side: the swing turns to +30 degrees while its part stretches, tilts and
// shifts. The swing's own rotation carries the handler, so it sets the pace of the chain.
void CharacterAdditionalMovements::SwingForward(engine::SceneObject* swing) {
  engine::SceneObject* part = swing->GetChild(0);
  engine::Tweens::ScaleY(part, 1.1f, swingTimeOut).SetOwner(this);
  // Ends a quarter of a second before the others, so swingTimeOut must be above 0.25 for this turn
  // to have a length.
  engine::Tweens::LocalRotate(part, ZAngle(1.25f), swingTimeOut - 0.25f).SetOwner(this);
  engine::Tweens::LocalMove(part, {-1.41f, 0.11f, 0}, swingTimeOut).SetOwner(this);
  engine::Tweens::Rotate(swing, ZAngle(kSwingAngle), swingTimeOut).SetOwner(this).OnComplete([this, swing] {
    SwingBackward(swing);
  });
}

void CharacterAdditionalMovements::SwingBackward(engine::SceneObject* swing) {
  SetSwingTrigger(swing, Constants::TRIGGER_SWING_FORWARD);
  PlayOn(swing, swingSound);
  // The children can change while a tween runs, so the part is looked up afresh on each leg;
  // without one the chain ends here.
  engine::SceneObject* part = ChildAt(swing, 0);
  if (!part) return;
  engine::Tweens::ScaleY(part, 0.96f, swingTimeOut).SetOwner(this);
  engine::Tweens::LocalRotate(part, ZAngle(-1.25f), swingTimeOut - 0.25f).SetOwner(this);
  engine::Tweens::LocalMove(part, {-0.93f, -1.35f, 0}, swingTimeOut).SetOwner(this);
  engine::Tweens::Rotate(swing, ZAngle(-kSwingAngle), swingTimeOut).SetOwner(this).OnComplete([this, swing] {
    SwingTurn(swing);
  });
}

void CharacterAdditionalMovements::SwingTurn(engine::SceneObject* swing) {
  SetSwingTrigger(swing, Constants::TRIGGER_SWING_BACKWARD);
  PlayOn(swing, swingSound);
  engine::SceneObject* part = ChildAt(swing, 0);
  if (!part) return;
  // The flag is looked at here, at -30 degrees, so a swing stopped in the middle of a leg first
  // completes the backward leg. Then it goes round again, or turns back to 0 with its part at the
  // rest values.
  if (isSwingActive) {
    SwingForward(swing);
    return;
  }
  engine::Tweens::Rotate(swing, ZAngle(0), swingTimeOut).SetOwner(this);
  engine::Tweens::ScaleY(part, 1.025f, swingTimeOut).SetOwner(this);
  engine::Tweens::LocalRotate(part, ZAngle(0.3f), swingTimeOut).SetOwner(this);
  engine::Tweens::LocalMove(part, {-1.22f, -0.63f, 0}, swingTimeOut).SetOwner(this).OnComplete([swing] {
    // Only now, at rest, may a child sit on it again.
    if (auto* holder = swing->GetComponent<UnmovableObjectBehaviour>()) holder->isHolderAvailable = true;
    if (auto* source = swing->GetComponent<engine::AudioSource>()) source->Stop();
  });
}

// --- seesaw ---

void CharacterAdditionalMovements::TiltPlank(engine::SceneObject* plank, float angle) {
  // No handler follows, so the plank stays at this angle until something else turns it.
  engine::Tweens::Rotate(plank, ZAngle(angle), seesawTimeOut).SetOwner(this);
}

// Decides by who sits there now, and SeeSawCycleEnd calls it again for each new round. Two taken
// seats rock the plank, one tilts it to that side, and with none the plank is left as it is.
void CharacterAdditionalMovements::AnimateRelatedSeeSaw(engine::SceneObject* relatedSeeSawSlotParent) {
  engine::SceneObject* plank = relatedSeeSawSlotParent;
  // A child 1 implies a child 0 and a plank that is not null, so both lookups below are in range.
  if (!ChildAt(plank, 1)) {
    engine::Log::Warning("seesaw \"", plank ? plank->Path() : std::string("?"), "\" has not two seats; it does not rock");
    return;
  }
  leftSeesawSlot = plank->GetChild(0);
  rightSeesawSlot = plank->GetChild(1);
  // Any child makes a seat taken; SeatRider separately decides whether there is a character to
  // animate.
  const bool leftTaken = leftSeesawSlot->childCount() > 0;
  const bool rightTaken = rightSeesawSlot->childCount() > 0;
  if (leftTaken && rightTaken) {
    isSeesawActive = true;
    // Already rocking (a child put back on before the last tilt ended): the running
    // cycle goes on; a second one would fight it for the plank and the sound.
    if (rockingPlank_ == plank) return;
    rockingPlank_ = plank;
    if (CharacterBehaviour* right = SeatRider(rightSeesawSlot)) right->TriggerAnimation(Constants::TRIGGER_SEESAW_DOWN);
    if (CharacterBehaviour* left = SeatRider(leftSeesawSlot)) left->TriggerAnimation(Constants::TRIGGER_SEESAW_UP);
    // Just this first tilt is kept in seeSawTween, so a stop can cut it short but lets a second
    // tilt run to its end.
    seeSawTween = engine::Tweens::Rotate(plank, ZAngle(-kSeesawAngle), seesawTimeOut).SetOwner(this).OnComplete(
        [this, plank] { SeeSawSecondTilt(plank); });
    return;
  }
  isSeesawActive = false;
  if (rightTaken) {
    TiltPlank(plank, -kSeesawAngle);
    if (CharacterBehaviour* right = SeatRider(rightSeesawSlot)) right->TriggerAnimation(Constants::TRIGGER_SEESAW_UP);
  }
  if (leftTaken) {
    TiltPlank(plank, kSeesawAngle);
    if (CharacterBehaviour* left = SeatRider(leftSeesawSlot)) left->TriggerAnimation(Constants::TRIGGER_SEESAW_UP);
  }
}

// The second half of a round turns the plank from -15 to +15 degrees and swaps the riders'
// triggers. The seats are read from the plank itself, because the slot fields may point at another
// seesaw by now.
void CharacterAdditionalMovements::SeeSawSecondTilt(engine::SceneObject* plank) {
  if (CharacterBehaviour* right = SeatRider(ChildAt(plank, 1))) right->TriggerAnimation(Constants::TRIGGER_SEESAW_UP);
  if (CharacterBehaviour* left = SeatRider(ChildAt(plank, 0))) left->TriggerAnimation(Constants::TRIGGER_SEESAW_DOWN);
  engine::Tweens::Rotate(plank, ZAngle(kSeesawAngle), seesawTimeOut).SetOwner(this).OnComplete([this, plank] {
    SeeSawCycleEnd(plank);
  });
}

void CharacterAdditionalMovements::SeeSawCycleEnd(engine::SceneObject* plank) {
  PlayOn(plank, seesawSound);
  // Must be cleared before the next round is asked for: AnimateRelatedSeeSaw returns early while
  // this plank is marked as rocking, and the seesaw would stop after one round.
  rockingPlank_ = nullptr;
  if (isSeesawActive) {
    AnimateRelatedSeeSaw(plank);
    return;
  }
  if (auto* source = plank->GetComponent<engine::AudioSource>()) source->Stop();
}

// --- slide and balance board ---

float CharacterAdditionalMovements::FindYPositionOnSlides(engine::SceneObject* slidesObject, engine::Vector3 point) const {
  // Both marks are read in the slide's local space, so `point` has to be in that space too.
  engine::SceneObject* top = ChildAt(slidesObject, 0);
  engine::SceneObject* bottom = ChildAt(slidesObject, 1);
  if (!top || !bottom) {
    engine::Log::Warning("slide \"", slidesObject ? slidesObject->Path() : std::string("?"),
                         "\" lacks its top or bottom mark; the rider keeps its height");
    return point.y;
  }
  const engine::Vector3 start = top->localPosition();
  const engine::Vector3 end = bottom->localPosition();
  // With equal x the division below would be by zero.
  if (std::abs(end.x - start.x) < 1e-6f) {
    engine::Log::Warning("slide \"", slidesObject->Path(), "\" has its marks one above the other; the rider starts at the top");
    return start.y;
  }
  // Measured from the top mark: from x = 0 it would only be right for a top mark at 0.
  const float t = (point.x - start.x) / (end.x - start.x);
  // Not clamped: a point beyond a mark continues the line. With marks at (0, 4) and (10, 0), x = 5
  // gives t = 0.5 and y = 2.
  const float y = start.y + (end.y - start.y) * t;
  engine::Log::Info("slide from (", start.x, ", ", start.y, ") to (", end.x, ", ", end.y, "): y ", y, " at ", t);
  // The ends are shifted off the straight line. With the same marks, x = 8 gives 0.8 on the line
  // and 0.6 after the shift, and x = 2 gives 3.2 and then 3.5.
  if (t > 0.6f) return y - 0.2f;
  if (t < 0.3f) return y + 0.3f;
  return y;
}

void CharacterAdditionalMovements::StartSlidesMovement(engine::SceneObject* slidesObject, CharacterBehaviour* relatedCharacter) {
  engine::SceneObject* bottom = ChildAt(slidesObject, 1);
  if (!relatedCharacter || !bottom) {
    engine::Log::Warning("slide \"", slidesObject ? slidesObject->Path() : std::string("?"),
                         "\" cannot carry its rider: no rider or no bottom mark");
    return;
  }
  PlayOn(slidesObject, nullptr);
  engine::SceneObject* rider = relatedCharacter->gameObject();
  engine::Vector3 local = rider->localPosition();
  local.y = FindYPositionOnSlides(slidesObject, local);
  rider->SetLocalPosition(local);
  const engine::Vector3 to = bottom->position();
  // Measured after the rider was set to its new height, so the time fits the path it really takes:
  // 12 units last 2 seconds.
  const float seconds = (to - rider->position()).Magnitude() / kSlideSpeed;
  // The floor is two levels above the slide, where the board's is its direct parent. It is looked
  // up before the ride and kept for the handler.
  engine::SceneObject* floor = slidesObject->parent() ? slidesObject->parent()->parent() : nullptr;
  slidesTween = engine::Tweens::Move(rider, to, seconds)
                    .SetEase(engine::Ease::Linear)
                    .SetOwner(this)
                    .SetOwner(relatedCharacter)
                    .OnComplete([this, relatedCharacter, floor] {
                      // A finished ride takes itself out of the map, so a later stop finds no old
                      // tween under this rider.
                      slideRides_.erase(relatedCharacter);
                      EndRide(relatedCharacter, floor, {engine::Random::Range(2.0f, 6.0f), 0, 0});
                    });
  slideRides_[relatedCharacter] = slidesTween;
}

void CharacterAdditionalMovements::StartBalanceBoardMovement(engine::SceneObject* balanceBoardObject,
                                                             CharacterBehaviour* relatedCharacter) {
  engine::SceneObject* height = ChildAt(balanceBoardObject, 0);
  engine::SceneObject* end = ChildAt(balanceBoardObject, 1);
  // Testing the end mark covers the height mark as well, since child 1 cannot exist without child
  // 0.
  if (!relatedCharacter || !end) {
    engine::Log::Warning("balance board \"", balanceBoardObject ? balanceBoardObject->Path() : std::string("?"),
                         "\" cannot carry its rider: no rider or no height and end marks");
    return;
  }
  engine::SceneObject* rider = relatedCharacter->gameObject();
  engine::Vector3 local = rider->localPosition();
  // Just the height comes from the mark; the rider keeps its x and walks from where it was put
  // down.
  local.y = height->localPosition().y;
  rider->SetLocalPosition(local);
  const float toX = end->position().x;
  const float seconds = std::abs(toX - rider->position().x) * kBoardSecondsPerUnit;
  engine::SceneObject* floor = balanceBoardObject->parent();
  // Kept on the character and not in a map here, so StopRelatedAnimation can end the walk whatever
  // the parent is called.
  relatedCharacter->balanceBoardTween = engine::Tweens::MoveX(rider, toX, seconds)
                                            .SetEase(engine::Ease::Linear)
                                            .SetOwner(this)
                                            .SetOwner(relatedCharacter)
                                            .OnComplete([this, relatedCharacter, floor] {
                                              // The rider gets off 2 units lower and 0 to 6 units
                                              // further along x than the end mark.
                                              EndRide(relatedCharacter, floor, {engine::Random::Range(0.0f, 6.0f), -2, 0});
                                            });
}

void CharacterAdditionalMovements::EndRide(CharacterBehaviour* rider, engine::SceneObject* newParent, engine::Vector3 shift) {
  engine::SceneObject* self = rider->gameObject();
  rider->SetBoolAnimation(Constants::BOOL_IS_SETTLED_TO_HOLDER, false);
  // A parent that is no floor is logged, but the ride still ends, so the child does not stay
  // locked in its riding state.
  if (!newParent || !newParent->CompareTag(Constants::TAG_LAYER))
    engine::Log::Warning("the ride of \"", self->Path(), "\" ends under \"", newParent ? newParent->Path() : std::string("nothing"),
                         "\", which is no floor; its new place is not saved");
  self->SetParent(newParent, true);
  self->SetPosition(self->position() + shift);
  rider->isLockedHands = false;
  // Last, once the parent, the position and the hands have their final values.
  rider->UpdateCharacterAttributesAfterChangesOnParentAndPosition();
}

// --- stopping ---

engine::Routine CharacterAdditionalMovements::StopRelatedAnimation(CharacterBehaviour* character,
                                                                   engine::SceneObject* relatedParent) {
  // The walk this pick-up ends. Off a swing or a seesaw the routine waits 0.1 s first, and
  // by then the child may be walking a board it was put on since: that walk goes on.
  const engine::Tween walk = character->balanceBoardTween;
  const std::string& name = relatedParent->name;
  if (name == Constants::NAME_PREFIX_SWING_CORD) {
    co_await engine::WaitSeconds(0.1);
    isSwingActive = false;
  } else if (Contains(name, Constants::NAME_PREFIX_SEESAW_SLOT)) {
    isSeesawActive = false;
    // Equal to a default tween when no seesaw has started rocking yet; then there is nothing to
    // kill or level.
    if (seeSawTween != engine::Tween{}) {
      // Killed in its first tilt, the cycle ends here; in its second it finishes.
      if (seeSawTween.IsActive()) rockingPlank_ = nullptr;
      seeSawTween.Kill();
      co_await engine::WaitSeconds(0.1);
      // The seats are read after the wait, so the plank tilts towards whoever is still sitting
      // there.
      if (rightSeesawSlot && rightSeesawSlot->childCount() > 0 && rightSeesawSlot->parent())
        TiltPlank(rightSeesawSlot->parent(), -kSeesawAngle);
      if (leftSeesawSlot && leftSeesawSlot->childCount() > 0 && leftSeesawSlot->parent())
        TiltPlank(leftSeesawSlot->parent(), kSeesawAngle);
    }
  } else if (name == Constants::NAME_PREFIX_SLIDES_BACK_LAYER) {
    // Its own ride only: another child still sliding goes on down.
    if (auto ride = slideRides_.find(character); ride != slideRides_.end()) {
      ride->second.Kill();
      // A ride broken off is removed here, one that runs to its end by its own handler.
      slideRides_.erase(ride);
    }
  }
  walk.Kill();
  // Every branch comes through here, so a child taken off a tilted ride is set upright, after any
  // wait above.
  character->gameObject()->SetEulerAngles({0, 0, 0});
}

}  // namespace game
