#pragma once
// Tweens of drawing and interface values: the size of a tiled sprite or of a
// rectangle, fades and fill amounts. Each tween belongs to the component it
// changes and dies with it.

#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace engine::tweens {

// The size of a tiled sprite.
inline Tween Size(SpriteRenderer* r, Vector2 to, float duration) {
  return Tweens::Vector2To([r] { return r->size; }, [r](Vector2 v) { r->size = v; }, to, duration, r);
}

// The size of a rectangle (its sizeDelta, reference pixels).
inline Tween Size(RectTransform* r, Vector2 to, float duration) {
  return Tweens::Vector2To([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, to, duration, r);
}

// The alpha of a colour field, from its present value to `to`.
template <typename T> Tween Fade(T* c, float to, float duration) {
  return Tweens::FloatTo([c] { return c->color.a; }, [c](float a) { c->color.a = a; }, to, duration, c);
}

inline Tween FillAmount(UIImage* image, float to, float duration) {
  return Tweens::FloatTo([image] { return image->fillAmount; }, [image](float f) { image->fillAmount = f; }, to,
                         duration, image);
}

}  // namespace engine::tweens
