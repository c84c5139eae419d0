// The drag loop's frame step with ten fingers on the touch fixture (tests/data/touch).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "game/touch/drag_and_drop_with_multiple_touch.h"
#include "tests/game/touch_fixture.h"

namespace {

using game::DragAndDropWithMultipleTouch;

constexpr int kFingers = 10;

// Ten copies of the fixture's Apple in a row, each held by its own finger.
struct TenHeld {
  touch_test::TouchWorld world;
  TenHeld() {
    engine::SceneObject* apple = world.Find("Apple");
    for (int i = 0; i < kFingers; ++i) {
      engine::SceneObject* copy = world.runtime().Instantiate(*apple, apple->parent());
      copy->name = "Apple" + std::to_string(i);
      copy->SetLocalPosition({-7.5f + 1.5f * static_cast<float>(i), -2, 0});
    }
    apple->SetActive(false);
    world.Frame(2);  // the copies start and a physics step places them
    for (int i = 0; i < kFingers; ++i) world.input().FingerDown(i, world.ScreenOf("Apple" + std::to_string(i)));
    world.Frame();
    for (int i = 0; i < kFingers; ++i) {
      engine::Vector2 p = world.input().FingerPosition(i);
      world.input().FingerMove(i, {p.x + 20, p.y - 10});
    }
    world.Frame();  // now every touch is moved and holds its prop
  }
};

// Ten fingers each dragging a prop: the step that runs every frame of a busy play.
void BM_DragLoopTenFingersDragging(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  TenHeld ten;
  DragAndDropWithMultipleTouch& loop = *DragAndDropWithMultipleTouch::Instance;
  if (loop.touchedObjectsDictionary.size() != kFingers) state.SkipWithError("the fingers hold too little");
  for (auto _ : state) {
    loop.HandleTouches();
    benchmark::DoNotOptimize(loop.dragDropOffset);
  }
}
BENCHMARK(BM_DragLoopTenFingersDragging)->Unit(benchmark::kMicrosecond);

// Ten fingers coming down on empty space: both finger queries for each.
void BM_DragLoopTenFingersBeginning(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Warning);
  touch_test::TouchWorld world;
  for (int i = 0; i < kFingers; ++i) world.input().FingerDown(i, {100.0f + 170 * static_cast<float>(i), 60});
  world.input().Input();  // the frame's touches, all began
  DragAndDropWithMultipleTouch& loop = *DragAndDropWithMultipleTouch::Instance;
  for (auto _ : state) {
    loop.HandleTouches();
    benchmark::DoNotOptimize(loop.touchedObjectList.data());
  }
}
BENCHMARK(BM_DragLoopTenFingersBeginning)->Unit(benchmark::kMicrosecond);

}  // namespace
