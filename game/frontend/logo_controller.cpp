/*
 * Plays the logo's entrance and undoes it. StartLogoAnimation grows the letters one after another
 * and fades in the shadow, whose completion starts the idle loop of the AnimationBehaviour on the
 * same object. tweens_ holds the handles of both methods, so either can cancel what the other
 * began.
 */
#include "game/frontend/logo_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_tweens.h"
#include "game/frontend/animation_behaviour.h"

namespace game {

void LogoController::StartLogoAnimation() {
  for (engine::Tween& t : tweens_) t.Kill();
  tweens_.clear();
  for (size_t i = 0; i < letters.size(); ++i) {
    if (!letters[i]) continue;
    // The delay follows the index, so the third letter waits three staggers, and an empty slot
    // still leaves its gap in the rhythm.
    tweens_.push_back(engine::Tweens::Scale(letters[i], {1, 1, 1}, kLetterGrowSeconds)
                          .SetDelay(static_cast<float>(i + 1) * kLetterStagger)
                          .SetEase(engine::Ease::OutBounce)
                          .SetOwner(this));
  }
  if (!shadowImage) {
    engine::Log::Warning("logo: ", gameObject()->Path(), " has no shadow image");
    return;
  }
  // The idle loop hangs on this fade, so without a shadow image it is not started from here.
  tweens_.push_back(engine::tweens::Fade(shadowImage, 1.0f, kShadowFadeSeconds)
                        .SetDelay(kShadowDelay)
                        .SetOwner(this)
                        .OnComplete([this] {
                          auto* loop = gameObject()->GetComponent<AnimationBehaviour>();
                          if (!loop) return;
                          if (loop->enabled())
                            loop->StartAnimation();
                          else
                            loop->SetEnabled(true);  // its first frame starts the loop
                        }));
}

void LogoController::KillLogoAnimation() {
  // Letters still growing would pop back in the middle of the reset.
  for (engine::Tween& t : tweens_) t.Kill();
  tweens_.clear();
  // A fade of zero length hides the shadow; it is kept in tweens_ so the next start can cancel it
  // too.
  if (shadowImage) tweens_.push_back(engine::tweens::Fade(shadowImage, 0.0f, 0.0f).SetOwner(this));
  // The logo object itself returns to full size, while its letters go to zero, ready to grow
  // again.
  gameObject()->SetLocalScale({1, 1, 1});
  for (engine::SceneObject* letter : letters)
    if (letter) letter->SetLocalScale({0, 0, 0});
}

}  // namespace game
