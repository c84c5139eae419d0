#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/frontend/animation_behaviour.h"
#include "game/frontend/dialog_manager.h"
#include "game/frontend/dialog_pop_up_controller.h"
#include "game/game_components.h"

using namespace engine;
using game::AnimationBehaviour;
using game::DialogManager;
using game::DialogPopUpController;
using game::LogType;

namespace {

struct FrontDoorFixture : ::testing::Test {
  ComponentRegistry registry;
  Runtime runtime;
  TweenSystem tweens;
  void SetUp() override {
    // As the game does: a copy's references point into the copy.
    RegisterAllComponents(registry);
    runtime.SetReferenceRemapper(registry.Remapper());
    runtime.AddSystem(&tweens);
  }
  void TearDown() override { runtime.RemoveSystem(&tweens); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60);
  }
  // A scene with a canvas tagged "MainCanvas".
  static std::unique_ptr<Scene> CanvasScene(const std::string& name) {
    auto s = std::make_unique<Scene>(name);
    SceneObject* canvas = s->CreateObject("Canvas");
    canvas->tag = "MainCanvas";
    canvas->AddComponent<Canvas>();
    return s;
  }
  static SceneObject* TextChild(SceneObject* parent, const std::string& name) {
    SceneObject* o = parent->scene()->CreateObject(name, parent);
    o->AddComponent<RectTransform>();
    o->AddComponent<UIText>();
    return o;
  }
  // The services object: the manager and, under it, an inactive pop-up template.
  static DialogManager* AddServices(Scene& s) {
    SceneObject* services = s.CreateObject("Services");
    auto* manager = services->AddComponent<DialogManager>();
    SceneObject* popUp = s.CreateObject("DialogPopUp", services);
    popUp->SetActive(false);
    popUp->AddComponent<RectTransform>();
    auto* c = popUp->AddComponent<DialogPopUpController>();
    c->dialogHeader = TextChild(popUp, "Header")->GetComponent<UIText>();
    c->dialogMessage = TextChild(popUp, "Message")->GetComponent<UIText>();
    for (const char* name : {"Button1", "Button2"}) {
      SceneObject* b = s.CreateObject(name, popUp);
      b->AddComponent<RectTransform>();
      (std::string(name) == "Button1" ? c->button1 : c->button2) = b->AddComponent<UIButton>();
      TextChild(b, "Text");
    }
    manager->dialogPopUpTemplate = popUp;
    return manager;
  }
  static DialogPopUpController* Shown(DialogManager* m) {
    return m->dialogPopUp() ? m->dialogPopUp()->GetComponent<DialogPopUpController>() : nullptr;
  }
};

TEST_F(FrontDoorFixture, DialogShowsOneOrTwoButtonsAndReusesItsPopUpWithTheNewActions) {
  auto s = CanvasScene("HomePage");
  DialogManager* m = AddServices(*s);
  runtime.ActivateScene(std::move(s));
  Frames(1);
  ASSERT_EQ(DialogManager::Instance, m);

  // A log entry that is not an error shows nothing.
  for (LogType t : {LogType::Assert, LogType::Warning, LogType::Log, LogType::Exception}) m->OnError("boom", "trace", t);
  EXPECT_EQ(m->dialogPopUp(), nullptr);

  m->OnError("disk full", "trace", LogType::Error);
  DialogPopUpController* p = Shown(m);
  ASSERT_NE(p, nullptr);
  SceneObject* popUp = m->dialogPopUp();
  EXPECT_EQ(popUp->parent(), runtime.FindWithTag("MainCanvas"));
  EXPECT_TRUE(popUp->activeInHierarchy());
  EXPECT_EQ(p->dialogHeader->text, "Hata");
  EXPECT_EQ(p->dialogMessage->text, "disk full");
  EXPECT_EQ(p->button1Text->text, "Tamam");
  EXPECT_FALSE(p->button2->gameObject()->activeSelf());  // an empty second text: one button

  std::vector<std::string> ran;
  m->ShowDialog("Save?", "Painting", "Sil", [&] { ran.push_back("delete"); }, "Kaydet", [&] { ran.push_back("save"); });
  EXPECT_TRUE(p->button2->gameObject()->activeSelf());
  EXPECT_EQ(p->button2Text->text, "Kaydet");
  p->button2->Click();
  EXPECT_EQ(ran, std::vector<std::string>{"save"});

  // A second dialog: the same pop-up, new texts, only its own actions.
  m->ShowDialog("Again?", "Second", "OK", [&] { ran.push_back("ok"); });
  EXPECT_EQ(m->dialogPopUp(), popUp);
  EXPECT_EQ(p->dialogHeader->text, "Second");
  EXPECT_EQ(p->button1Text->text, "OK");
  EXPECT_FALSE(p->button2->gameObject()->activeSelf());
  ran.clear();
  p->button1->Click();
  EXPECT_EQ(ran, std::vector<std::string>{"ok"});
  EXPECT_EQ(p->button1->listenerCount(), 1);
}

TEST_F(FrontDoorFixture, DialogManagerOutlivesItsSceneAndMakesAPopUpAgainOnTheNextCanvas) {
  auto first = CanvasScene("Splash");
  DialogManager* m = AddServices(*first);
  runtime.ActivateScene(std::move(first));
  Frames(1);
  m->ShowDialog("one");
  ASSERT_NE(m->dialogPopUp(), nullptr);

  // The next scene brings its own services: the newcomer goes, the first stays.
  auto second = CanvasScene("HomePage");
  DialogManager* other = AddServices(*second);
  runtime.ActivateScene(std::move(second));
  Frames(1);
  EXPECT_EQ(DialogManager::Instance, m);
  EXPECT_TRUE(runtime.FindObjectsOfType<DialogManager>().size() == 1 && runtime.FindObjectsOfType<DialogManager>()[0] == m);
  (void)other;
  // The first pop-up went with its canvas; a new one is made on this scene's canvas.
  m->ShowDialog("two");
  ASSERT_NE(m->dialogPopUp(), nullptr);
  EXPECT_EQ(m->dialogPopUp()->parent(), runtime.FindWithTag("MainCanvas"));
  EXPECT_EQ(Shown(m)->dialogMessage->text, "two");

  // A scene without a main canvas shows nothing, and nothing breaks.
  runtime.ActivateScene(std::make_unique<Scene>("Main"));
  Frames(1);
  m->ShowDialog("three");
  EXPECT_EQ(m->dialogPopUp(), nullptr);
}

TEST_F(FrontDoorFixture, AKilledLoopStopsWhereItIsAndAStartedOneRunsOnce) {
  auto s = std::make_unique<Scene>("HomePage");
  SceneObject* o = s->CreateObject("PlayButton");
  auto* loop = o->AddComponent<AnimationBehaviour>();
  loop->animationType = game::AnimationType::SCALE;
  loop->animationDelay = 0.1f;
  loop->initialScaleVector = {2, 2, 1};
  loop->finalScaleVector = {1, 1, 1};
  loop->scaleTimeOut = 0.5f;
  runtime.ActivateScene(std::move(s));
  Frames(20);  // into the first leg
  ASSERT_TRUE(loop->isAnimating());
  loop->KillAnimation();
  Vector3 held = o->localScale();
  Frames(120);
  EXPECT_FALSE(loop->isAnimating());
  EXPECT_EQ(o->localScale(), held);  // the running leg stopped too: no second loop later
  // Started twice, it still runs one loop: after a whole pass it is back at the first end.
  loop->StartAnimation();
  loop->StartAnimation();
  Frames(6 + 30 + 30 + 6 + 30);
  EXPECT_NEAR(o->localScale().x, 2, 1e-3);
}

}  // namespace
