/*
 * Starts the splash animation and the timed move to the home page side by side; the wait is a
 * fixed time and does not ask whether the animation has ended.
 */
#include "game/frontend/splash.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/time/routine_scheduler.h"

namespace game {

void Splash::Start() {
  if (auto* animator = gameObject()->GetComponent<engine::Animator>())
    animator->SetTrigger("Splash");
  else
    engine::Log::Warning("splash: ", gameObject()->Path(), " has no animator to play");
  // Runs after either branch, so a splash without an animator still reaches the home page.
  StartCoroutine(OpenHomePage());
}

engine::Routine Splash::OpenHomePage() {
  co_await engine::WaitSeconds(kSecondsOnScreen);
  engine::Runtime::Current().LoadScene(kHomePageBuildIndex);
}

}  // namespace game
