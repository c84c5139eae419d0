/*
 * Runs size, fade and fill tweens through runtime frames to their end values, then destroys a
 * component mid-tween and expects its tween to vanish with it.
 */
#include <gtest/gtest.h>

#include "engine/render/render_tweens.h"

using namespace engine;

namespace {

// The shortcuts reach their targets and die with the component they change.
TEST(RenderTweens, SizeFadeAndFillReachTheirEndsAndDieWithTheirComponent) {
  Runtime runtime;
  TweenSystem tweens;
  runtime.AddSystem(&tweens);
  auto owned = std::make_unique<Scene>("S");
  SceneObject* o = owned->CreateObject("O");
  auto* sprite = o->AddComponent<SpriteRenderer>();
  auto* image = o->AddComponent<UIImage>();
  auto* rect = o->AddComponent<RectTransform>();
  runtime.ActivateScene(std::move(owned));

  tweens::Size(sprite, {4, 2}, 0.1f).SetEase(Ease::Linear);
  tweens::Size(rect, {300, 50}, 0.1f);
  tweens::Fade(sprite, 0.0f, 0.1f);
  tweens::FillAmount(image, 0.25f, 0.1f);
  // Ten frames last about 0.167 s, past the 0.1 s of the tweens, so the end values can be
  // compared.
  for (int i = 0; i < 10; ++i) runtime.Frame(1.0f / 60);
  EXPECT_FLOAT_EQ(sprite->size.x, 4);
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 50);
  EXPECT_FLOAT_EQ(sprite->color.a, 0);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);

  tweens::FillAmount(image, 1.0f, 1.0f);
  Destroy(image);
  for (int i = 0; i < 5; ++i) runtime.Frame(1.0f / 60);  // nothing writes into the freed image (ASan)
  EXPECT_EQ(tweens.activeCount(), 0u);
  // The runtime was given a bare pointer and outlives the system, which was declared after it.
  runtime.RemoveSystem(&tweens);
}

}  // namespace
