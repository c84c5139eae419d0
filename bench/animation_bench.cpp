/*
 * Times one step of the animation system over a group of animated figures. The controller text is
 * parsed once and shared by all the animators, and the figures are built and spread out in time
 * before the measured loop, which does nothing but call Step. The names given to the objects have
 * to match the curve paths in the controller text, since that is how a curve finds its part.
 * Neither parameter of the controller is set here.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/animation/animation_system.h"
#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// A character's idle: ten parts (torso, head, two arms with hands, two legs, eyes,
// mouth), each keyed three to five times, on a looping two-second clip; plus a wave
// on a trigger, so the transitions are looked at every step.
const char* kController = R"({
  "parameters": [{"name": "TRIGGER_WAVE", "type": "trigger"}, {"name": "BOOL_SIT", "type": "bool"}],
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Wave", "clip": "wave"}, {"name": "Sit", "clip": "wave"}],
  "transitions": [
    {"from": "*", "to": "Sit", "conditions": ["BOOL_SIT"]},
    {"from": "Idle", "to": "Wave", "conditions": ["TRIGGER_WAVE"]},
    {"from": "Wave", "to": "Idle", "hasExitTime": true}
  ],
  "clips": {
    "idle": {"length": 2, "loop": true, "curves": [
      {"path": "Body", "property": "localPosition", "keys": [[0, [0, 0]], [1, [0, 0.05]], [2, [0, 0]]]},
      {"path": "Body/Head", "property": "localEulerAngles", "keys": [[0, 0], [0.5, 3], [1.5, -3], [2, 0]]},
      {"path": "Body/Head/Eyes", "property": "localScale", "keys": [[0, [1, 1]], [1.8, [1, 1]], [1.9, [1, 0.1]], [2, [1, 1]]]},
      {"path": "Body/Head/Mouth", "property": "localScale", "keys": [[0, 1], [1, 1.1], [2, 1]]},
      {"path": "Body/ArmLeft", "property": "localEulerAngles", "keys": [[0, -5], [1, 5], [2, -5]]},
      {"path": "Body/ArmLeft/Hand", "property": "localEulerAngles", "keys": [[0, 0], [1, 10], [2, 0]]},
      {"path": "Body/ArmRight", "property": "localEulerAngles", "keys": [[0, 5], [1, -5], [2, 5]]},
      {"path": "Body/ArmRight/Hand", "property": "localEulerAngles", "keys": [[0, 0], [1, -10], [2, 0]]},
      {"path": "LegLeft", "property": "localPosition", "keys": [[0, [-0.2, 0]], [1, [-0.2, 0.02]], [2, [-0.2, 0]]]},
      {"path": "LegRight", "property": "localPosition", "keys": [[0, [0.2, 0]], [1, [0.2, 0.02]], [2, [0.2, 0]]]}
    ]},
    "wave": {"length": 1, "curves": [
      {"path": "Body/ArmRight", "property": "localEulerAngles", "keys": [[0, 0], [0.5, 120], [1, 0]]}
    ]}
  }
})";

void BM_AnimatorsStepOneFrame(benchmark::State& state) {
  Log::SetLevel(LogLevel::Warning);
  Runtime runtime;
  // Declared after runtime, so it is destroyed before the runtime it was built on.
  AnimationSystem animation(runtime);
  auto s = std::make_unique<Scene>("Bench");
  // Ownership moves to the runtime on the next line, so a plain pointer is kept for creating the
  // objects.
  Scene* scene = s.get();
  runtime.ActivateScene(std::move(s));
  std::string error;
  AnimatorControllerPtr controller = AnimatorController::Parse(kController, "bench", "bench.json", error);
  if (!controller) {
    // The early return matters: after SkipWithError the measured loop must not be entered, and
    // there is no controller to give the animators.
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject* root = scene->CreateObject("Kid" + std::to_string(i));
    SceneObject* body = scene->CreateObject("Body", root);
    SceneObject* head = scene->CreateObject("Head", body);
    scene->CreateObject("Eyes", head);
    scene->CreateObject("Mouth", head);
    // The inner call makes the arm and the outer one hangs the hand on it, which gives the path
    // "Body/ArmLeft/Hand". Both hands have the same name and differ only by the arm in their path.
    scene->CreateObject("Hand", scene->CreateObject("ArmLeft", body));
    scene->CreateObject("Hand", scene->CreateObject("ArmRight", body));
    scene->CreateObject("LegLeft", root);
    scene->CreateObject("LegRight", root);
    auto a = std::make_unique<Animator>();
    a->controller = controller;
    root->AttachComponent(std::move(a));
  }
  // Stagger them, as a room of children would be.
  int i = 0;
  // Each animator starts 0.37 further on than the one before: 0, 0.37, 0.74 and so on. The seventh
  // gets 2.22, already past the end of the two-second loop, so the figures are spread over the
  // whole clip.
  for (Animator* a : runtime.FindObjectsOfType<Animator>()) a->Advance(0.37f * static_cast<float>(i++));
  for (auto _ : state) animation.Step(kFrame, kFrame);
  // One iteration counts as range(0) items, so the reported rate is animators stepped per second,
  // not steps.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Forty figures with ten idle curves each make 400 curves a step. The nine repetitions are
// reported only as aggregates such as mean and median, which are steadier to compare than a single
// run.
BENCHMARK(BM_AnimatorsStepOneFrame)->Arg(40)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
