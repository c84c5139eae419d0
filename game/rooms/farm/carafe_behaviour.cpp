/*
 * Pours from a carried carafe into the glass it touches. A contact is offered to the milk and
 * water handlers, which check the glass and then share Pour for the animations, the full mark and
 * the sound. Only the milk glass uses up carafeState, which is saved at each step and drives the
 * level shown.
 */
#include "game/rooms/farm/carafe_behaviour.h"

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/storage/pref_store.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/constants.h"
#include "game/saved/player_prefs_utils.h"
#include "game/rooms/farm/glass_behaviour.h"

namespace game {

namespace {
constexpr std::string_view kGlassMilkName = "GlassMilk";
constexpr std::string_view kGlassWaterName = "GlassWater";
}  // namespace

void CarafeBehaviour::Start() {
  // Taken before the level is shown, because SetTrigger drops the name while there is no animator.
  carafeAnimator = gameObject()->GetComponent<engine::Animator>();
  if (gameObject()->name == Constants::NAME_CARAFE_MILK) {
    carafeState = LoadMilkState();
    FillMilkCaraffe(carafeState);
  }
}

int CarafeBehaviour::LoadMilkState() {
  const int state = engine::PlayerPrefs::GetInt(std::string(PrefKeys::CarafeStates), kFull);
  if (state < kFull || state > kEmpty) {
    engine::Log::Warning("\"", PrefKeys::CarafeStates, "\" holds ", state, ", not a level from ", kFull, " to ",
                         kEmpty, "; the milk carafe starts full, as in a new world");
    return kFull;
  }
  return state;
}

void CarafeBehaviour::SaveMilkState(int state) { engine::PlayerPrefs::SetInt(std::string(PrefKeys::CarafeStates), state); }

void CarafeBehaviour::FillMilkCaraffe(int carafState) {
  // The level is part of the trigger's name: state 2 gives "TRIGGER_CARAFE_EMPTY2".
  SetTrigger(std::string(kFillLevelTrigger) + std::to_string(carafState));
}

void CarafeBehaviour::SetTrigger(std::string_view name) {
  if (carafeAnimator) carafeAnimator->SetTrigger(name);
}

bool CarafeBehaviour::IsCarried() const {
  auto* body = gameObject()->GetComponent<engine::Rigidbody2D>();
  // A kinematic body is the sign of being carried; without a body the carafe counts as not carried
  // and pours nothing.
  return body && body->isKinematic();
}

void CarafeBehaviour::OnTriggerEnter2D(engine::Collider2D& other) {
  MilkGlassAniamtion(other);
  WaterGlassAnimation(other);
}

void CarafeBehaviour::MilkGlassAniamtion(engine::Collider2D& other) {
  // The water carafe keeps its default kEmpty, as Start loads a level for the milk carafe alone,
  // so this test also keeps it from filling the milk glass.
  if (other.gameObject()->name != kGlassMilkName || carafeState == kEmpty) return;
  auto* glass = other.gameObject()->GetComponent<GlassBehaviour>();
  if (!glass || glass->isFull || !IsCarried()) return;
  Pour(*glass);
  if (carafeState >= kFull && carafeState <= kEmpty - 1) {
    // Raised before it is saved: the fourth glass takes 3 to 4, which is kEmpty, and the next
    // contact stops at the test above.
    SaveMilkState(++carafeState);
    FillMilkCaraffe(carafeState);  // the level the carafe pours down to
  }
}

void CarafeBehaviour::WaterGlassAnimation(engine::Collider2D& other) {
  // No level is tested or used up here, so pouring water leaves carafeState as it was.
  if (other.gameObject()->name != kGlassWaterName) return;
  auto* glass = other.gameObject()->GetComponent<GlassBehaviour>();
  if (!glass || glass->isFull || !IsCarried()) return;
  Pour(*glass);
  PlayerPrefsUtils::SetIS_GLASS_FULL(true);
}

void CarafeBehaviour::Pour(GlassBehaviour& glass) {
  SetTrigger(Constants::TRIGGER_CARAFE_POUR);
  glass.SetTrigger(Constants::TRIGGER_GLASS_FILL);
  // Marks the glass at once, so a further contact does not pour into it again before it is drunk.
  glass.isFull = true;
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::sudokulme, audioSource, false);
}

}  // namespace game
