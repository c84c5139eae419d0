/*
 * Feeds raw finger, mouse and key events to InputSystem, runs frames and checks what the static
 * Input calls then show. Events only queue up between frames; Runtime::Frame turns them into
 * touches, so the tests send first, run a frame and read after it. The later tests go one layer
 * out each way: SdlInput translates SDL events into those calls, UISystem decides which canvas a
 * point hits, and PickByDrawOrder ranks the colliders under a point. The last test casts 3D rays
 * at boxes and needs no input at all.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/pick_order.h"
#include "engine/input/sdl_input.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/box_collider3d.h"
#include "engine/physics/physics3d.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// Declaration order matters: input is built from runtime, so it has to come after it and goes
// before it. The scene pointer only borrows, since the runtime owns the scene once it is
// activated.
struct InputFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  InputSystem input{runtime};
  void SetUp() override {
    // The UI test counts on this size: a centred 200 x 100 button lies around (960, 540).
    Screen::Set(1920, 1080, 160);
    auto s = std::make_unique<Scene>("Input");
    // Taken before the move below, which leaves s empty.
    scene = s.get();
    runtime.ActivateScene(std::move(s));
  }
  // One frame; the touches it shows as "id:phase@x,y+dx,dy ...".
  std::string Frame() {
    runtime.Frame(1.0f / 60.0f);
    std::string s;
    for (const Touch& t : Input::touches()) {
      // snprintf cuts a text that is too long instead of writing past the buffer.
      char buf[96];
      std::snprintf(buf, sizeof buf, "%s%d:%s@%g,%g+%g,%g", s.empty() ? "" : " ", t.fingerId, TouchPhaseName(t.phase),
                    t.position.x, t.position.y, t.deltaPosition.x, t.deltaPosition.y);
      s += buf;
    }
    return s;
  }
};

// What a backend reports before a frame.
struct Event {
  char kind;  // d(own), m(ove), u(p), c(ancel), a(ll cancelled)
  int id;
  float x, y;
};

// Each step sends its events and then runs one frame, so a step with no events shows what a finger
// does when nothing is reported for it. One frame shows at most one phase for a finger; a phase
// that does not fit waits for the next.
TEST_F(InputFixture, EachFingerShowsOneTouchAFrameByItsPhaseRules) {
  struct Step {
    std::vector<Event> before;
    const char* touches;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  // A delta runs from the position shown in the last frame, not from the last event. In the first
  // case the finger was shown at 15,10, then two moves arrive, to 20,12 and 30,12; the frame shows
  // a single touch at 30,12 with +15,2. A repeated down starts over, so its jump from 1,1 to 50,50
  // gives +0,0.
  const Case cases[] = {
      {"down, rest, move, lift",
       {{{{'d', 0, 10, 10}}, "0:began@10,10+0,0"},
        {{}, "0:stationary@10,10+0,0"},
        {{{'m', 0, 15, 10}}, "0:moved@15,10+5,0"},
        {{{'m', 0, 20, 12}, {'m', 0, 30, 12}}, "0:moved@30,12+15,2"},
        {{{'u', 0, 30, 12}}, "0:ended@30,12+0,0"},
        {{}, ""}}},
      {"down and up between two frames still begins first",
       {{{{'d', 1, 5, 5}, {'u', 1, 5, 5}}, "1:began@5,5+0,0"}, {{}, "1:ended@5,5+0,0"}, {{}, ""}}},
      {"a move after the down waits a frame, so began shows the down point",
       {{{{'d', 1, 5, 5}, {'m', 1, 9, 5}}, "1:began@5,5+0,0"}, {{}, "1:moved@9,5+4,0"}}},
      {"a lift while moving carries the last movement",
       {{{{'d', 2, 0, 0}}, "2:began@0,0+0,0"}, {{{'m', 2, 30, 0}, {'u', 2, 60, 0}}, "2:ended@60,0+60,0"}}},
      {"a repeated down begins again where it is",
       {{{{'d', 0, 1, 1}}, "0:began@1,1+0,0"}, {{{'d', 0, 50, 50}}, "0:began@50,50+0,0"}, {{}, "0:stationary@50,50+0,0"}}},
      {"cancel", {{{{'d', 4, 1, 1}}, "4:began@1,1+0,0"}, {{{'c', 4, 0, 0}}, "4:cancelled@1,1+0,0"}, {{}, ""}}},
      {"fingers by id, lowest first",
       {{{{'d', 7, 1, 1}, {'d', 2, 2, 2}}, "2:began@2,2+0,0 7:began@1,1+0,0"},
        {{{'m', 7, 3, 1}}, "2:stationary@2,2+0,0 7:moved@3,1+2,0"}}},
      {"losing focus cancels every finger",
       {{{{'d', 0, 1, 1}, {'d', 1, 2, 2}}, "0:began@1,1+0,0 1:began@2,2+0,0"},
        {{{'a', 0, 0, 0}}, "0:cancelled@1,1+0,0 1:cancelled@2,2+0,0"},
        {{}, ""}}},
      {"moves and lifts of a finger that is not down say nothing",
       {{{{'m', 3, 1, 1}, {'u', 3, 1, 1}, {'c', 3, 0, 0}}, ""}}},
      {"ids out of range are dropped", {{{{'d', -1, 1, 1}, {'d', 64, 1, 1}}, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int n = 0;
    for (const Step& s : c.steps) {
      for (const Event& e : s.before) {
        // At most one of these tests matches, since a kind is a single letter; cancelling takes no
        // position, so the touch keeps its last one.
        if (e.kind == 'd') input.FingerDown(e.id, {e.x, e.y});
        if (e.kind == 'm') input.FingerMove(e.id, {e.x, e.y});
        if (e.kind == 'u') input.FingerUp(e.id, {e.x, e.y});
        if (e.kind == 'c') input.FingerCancel(e.id);
        if (e.kind == 'a') input.CancelAllFingers();
      }
      EXPECT_EQ(Frame(), s.touches) << "frame " << n++;
    }
    // The cases share one InputSystem, and some end with a finger still down. The first frame
    // shows those touches as cancelled and the second drops them, so the next case starts with
    // none.
    input.CancelAllFingers();
    Frame();
    Frame();
  }
}

// Mouse button 0 and mousePosition follow one finger, the one that went down while no other was.
// Finger 2 holds that role until it lifts; finger 5 came second and does not inherit it, so the
// position stays at 110 while finger 5 moves to 320.
TEST_F(InputFixture, ThePrimaryPointerIsTheFingerThatWentDownAlone) {
  input.FingerDown(2, {100, 200});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition().x, 100);
  input.FingerDown(5, {300, 300});
  input.FingerMove(2, {110, 200});
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));  // a second finger is not the pointer
  EXPECT_EQ(Input::mousePosition().x, 110);
  input.FingerUp(2, {110, 200});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  input.FingerMove(5, {320, 300});
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));  // finger 5 did not go down alone
  EXPECT_EQ(Input::mousePosition().x, 110);
  // With finger 5 lifted as well nothing is down, so its next press counts as going down alone and
  // takes the pointer to 400.
  input.FingerUp(5, {320, 300});
  Frame();
  input.FingerDown(5, {400, 400});
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 400);

  // Other mouse buttons are reported directly and need no finger. The down and up flags last one
  // frame, while GetMouseButton holds from press to release.
  input.MouseButton(1, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  input.MouseButton(1, false);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(1));

  // The key is reported as a press only, with no release to send, so its flag clears by itself
  // after one frame.
  input.BackKeyPressed();
  Frame();
  EXPECT_TRUE(Input::GetBackKeyDown());
  Frame();
  EXPECT_FALSE(Input::GetBackKeyDown());
}

// Finger 1 goes down while finger 0 is the primary one and is dropped for its whole press: it is
// not promoted when finger 0 lifts. Only a new press, made with no other finger down, shows it as
// began.
TEST_F(InputFixture, WithMultiTouchOffOnlyThePrimaryFingerIsATouch) {
  Input::SetMultiTouchEnabled(false);
  input.FingerDown(0, {1, 1});
  Frame();
  input.FingerDown(1, {2, 2});
  EXPECT_EQ(Frame(), "0:stationary@1,1+0,0");
  input.FingerUp(0, {1, 1});
  input.FingerMove(1, {3, 3});
  EXPECT_EQ(Frame(), "0:ended@1,1+0,0");
  EXPECT_EQ(Frame(), "");  // finger 1 stays ignored until it lifts
  input.FingerUp(1, {3, 3});
  Frame();
  input.FingerDown(1, {4, 4});
  EXPECT_EQ(Frame(), "1:began@4,4+0,0");
  // Set through a static call and not on this fixture's input, so it is put back for the tests
  // that follow.
  Input::SetMultiTouchEnabled(true);
  EXPECT_TRUE(Input::multiTouchEnabled());
}

// Where a finger goes down settles who owns it until it lifts. Finger 0 starts on the button and
// never shows among the touches; finger 1 starts outside and stays a normal touch even when it is
// moved and lifted over the button.
TEST_F(InputFixture, AFingerThatGoesDownOnTheUIBelongsToIt) {
  SceneObject* canvas = scene->CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* b = scene->CreateObject("Button", canvas);
  b->AddComponent<RectTransform>()->sizeDelta = {200, 100};  // screen x 860..1060, y 490..590
  b->AddComponent<UIImage>();
  auto* button = b->AddComponent<UIButton>();
  // Called once the whole tree stands, so the canvas, the button and its image are woken together.
  runtime.WakeTree(*canvas);
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  UISystem ui;
  input.SetUI(&ui);

  input.FingerDown(0, {960, 540});
  input.FingerDown(1, {100, 100});
  EXPECT_EQ(Frame(), "1:began@100,100+0,0");
  input.FingerMove(0, {100, 100});  // off the button: still the UI's
  input.FingerMove(1, {960, 540});  // onto the button: still the world's
  // From 100,100 to 960,540 makes +860,+440, and the button under the finger takes nothing from
  // it.
  EXPECT_EQ(Frame(), "1:moved@960,540+860,440");
  input.FingerUp(0, {960, 540});
  input.FingerUp(1, {960, 540});
  EXPECT_EQ(Frame(), "1:ended@960,540+0,0");
  // One click, from finger 0, which came back to the button before it lifted. Finger 1 lifted at
  // the same point but had not gone down there.
  EXPECT_EQ(clicks, 1);
  // ui is a local and ends before the fixture's input does, so the pointer to it is taken back
  // first.
  input.SetUI(nullptr);
}

// Canvases draw by sorting order, then scene order (the kept scene after the active one),
// so the pointer goes to the last drawn; a canvas switched off, or on an object switched
// off, takes no part until it is on again.
TEST_F(InputFixture, ThePointerGoesToTheCanvasDrawnLast) {
  UISystem ui;
  // Makes a canvas with one image as large as the screen. The image is named after its canvas, so
  // the name a raycast returns tells which canvas won.
  auto add = [&](const std::string& name, int order, SceneObject* parent = nullptr) {
    SceneObject* c = scene->CreateObject(name, parent);
    c->AddComponent<Canvas>()->sortingOrder = order;
    SceneObject* full = scene->CreateObject(name + "Image", c);
    full->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
    full->AddComponent<UIImage>();
    runtime.WakeTree(*c);
    return c;
  };
  // Every image covers this point, so only the drawing order can decide the result.
  const Vector2 middle{960, 540};
  auto top = [&] {
    SceneObject* hit = ui.Raycast(middle);
    return hit ? hit->name : std::string("nothing");
  };
  EXPECT_EQ(top(), "nothing");
  SceneObject* high = add("High", 5);
  add("Low", 0);
  EXPECT_EQ(top(), "HighImage");
  // Same order as High but created after it, so it is drawn later and takes the pointer.
  SceneObject* tie = add("Tie", 5);
  EXPECT_EQ(top(), "TieImage") << "a tie goes by scene order";
  // Tie now stands before High among the roots, which makes High the last drawn of the two.
  tie->SetAsFirstSibling();
  EXPECT_EQ(top(), "HighImage") << "scene order as it is now";
  SceneObject* kept = add("Kept", 5);
  runtime.DontDestroyOnLoad(kept);
  // High becomes the last of its own scene and still loses to Kept at the same order 5, because
  // scenes are compared before siblings.
  high->SetAsLastSibling();
  EXPECT_EQ(top(), "KeptImage") << "the kept scene comes after the active one";
  kept->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(top(), "HighImage");
  // With Kept and High both out, Tie is the only canvas of order 5 left, ahead of Low at 0.
  high->SetActive(false);
  EXPECT_EQ(top(), "TieImage");
  // Its 9 is compared with the other canvases directly; if it were bound to its parent's 5 it
  // would not stay in front when High and Kept return below.
  add("Nested", 9, tie);  // its own root, drawn by its own order
  EXPECT_EQ(top(), "NestedImage");
  high->SetActive(true);
  kept->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_EQ(top(), "NestedImage");
  // Destroy waits for the end of a frame, so one is run before the raycast walks the canvases
  // without Kept.
  Destroy(kept);
  runtime.Frame(1.0f / 60.0f);
  EXPECT_EQ(top(), "NestedImage");
}

// SDL's finger ids can be any number, so SdlInput hands out the lowest free small id and keeps it
// while the finger is down. The left mouse button takes its id from the same pool, as if it were
// one more finger.
TEST(SdlInput, MapsFingersToSmallStableIdsAndTheMouseToOneMore) {
  Screen::Set(1920, 1080, 160);
  Runtime runtime;
  InputSystem input(runtime);
  Platform platform;  // not opened: only its listeners are used
  SdlInput sdl(platform, input);
  // Positions are fractions of the window, as SDL reports touches. The touch device is the same
  // for all calls, so only the finger id tells them apart.
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    sdl.Handle(e);
  };
  auto mouse = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: motion and button events keep x and y in different members, so the one
    // that fits the type has to be filled.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    sdl.Handle(e);
  };
  auto frame = [&] {
    runtime.Frame(1.0f / 60.0f);
    std::string s;
    for (const Touch& t : Input::touches())
      s += std::to_string(t.fingerId) + ":" + TouchPhaseName(t.phase) + "@" + std::to_string(int(t.position.x)) + "," +
           std::to_string(int(t.position.y)) + " ";
    return s;
  };

  // 0.5 x 1920 = 960 and 0.25 x 1080 = 270; the second finger's 0.1 and 0.1 give 192 and 108.
  finger(SDL_FINGERDOWN, 123456789, 0.5f, 0.25f);  // fractions of the window: drawable pixels
  finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f);
  EXPECT_EQ(frame(), "0:began@960,270 1:began@192,108 ");
  finger(SDL_FINGERUP, 123456789, 0.5f, 0.25f);
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);  // the mouse takes the lowest free id; the finger's up waits a frame
  EXPECT_EQ(frame(), "0:ended@960,270 1:stationary@192,108 ");
  EXPECT_EQ(frame(), "0:began@10,20 1:stationary@192,108 ");
  finger(SDL_FINGERDOWN, 42, 0.2f, 0.2f);  // a repeated down keeps its id
  mouse(SDL_MOUSEMOTION, 30, 20);
  EXPECT_EQ(frame(), "0:moved@30,20 1:began@384,216 ");
  // The mouse holds id 0 and finger 42 holds id 1, so the new finger gets 2.
  finger(SDL_FINGERDOWN, 5, 0.0f, 0.0f);
  EXPECT_EQ(frame(), "0:stationary@30,20 1:stationary@384,216 2:began@0,0 ");

  SDL_Event synthetic{};  // SDL's own mouse events made from touches never count
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  // SDL marks the mouse events it makes from touches with this id. If they counted, one finger
  // would come in twice, as itself and as the mouse.
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  sdl.Handle(synthetic);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl.Handle(focus);
  EXPECT_EQ(frame(), "0:cancelled@30,20 1:cancelled@384,216 2:cancelled@0,0 ");
  finger(SDL_FINGERMOTION, 42, 0.3f, 0.3f);  // forgotten with the focus
  EXPECT_EQ(frame(), "");

  // On a desktop the Escape key stands in for the back key.
  SDL_Event escape{};
  escape.type = SDL_KEYDOWN;
  escape.key.keysym.sym = SDLK_ESCAPE;
  sdl.Handle(escape);
  // Run for its effect only: the key press shows once a frame has taken it in.
  frame();
  EXPECT_TRUE(Input::GetBackKeyDown());
}

// --- the pick order: which collider a point query returns first ---

struct PickFixture : ::testing::Test {
  Runtime runtime;
  Scene* scene = nullptr;
  std::unique_ptr<PhysicsWorld> world;
  void SetUp() override {
    auto s = std::make_unique<Scene>("Pick");
    scene = s.get();
    runtime.ActivateScene(std::move(s));
    world = std::make_unique<PhysicsWorld>(runtime);
    PickByDrawOrder(*world);
  }
  void TearDown() override { world.reset(); }
  // All objects stand at x and y 0, so their colliders overlap at the origin and only z, sorting
  // order and scene order tell them apart.
  SceneObject* Object(const char* name, SceneObject* parent = nullptr, float z = 0) {
    SceneObject* o = scene->CreateObject(name, parent);
    o->SetLocalPosition({0, 0, z});
    return o;
  }
  static void Sprite(SceneObject* o, int order) {
    auto* r = o->AddComponent<SpriteRenderer>();
    r->sprite = "red_square";
    r->sortingOrder = order;
  }
  // No frame runs in these tests, so the two things a query needs are done by hand and in this
  // order: the objects are woken, then the world reads where their colliders stand.
  std::string Top() {
    for (auto& r : scene->roots()) runtime.WakeTree(*r);
    world->SyncTransforms();
    Collider2D* c = world->OverlapPoint({0, 0}, kAllLayers);
    return c ? c->gameObject()->name : "none";
  }
};

// The rules are tried in turn: sorting order, then smaller z, then the later place in the scene. A
// collider whose own object draws nothing borrows a sorting order from the renderers below or
// above it.
TEST_F(PickFixture, AFingerQueryReturnsTheColliderDrawnOnTop) {
  struct Case {
    const char* what;
    void (*build)(PickFixture&);
    const char* top;
  };
  const Case cases[] = {
      {"higher sorting order, made later", [](PickFixture& f) {
         SceneObject* a = f.Object("A"); Sprite(a, 1); a->AddComponent<BoxCollider2D>();
         SceneObject* b = f.Object("B"); Sprite(b, 5); b->AddComponent<BoxCollider2D>();
       }, "B"},
      {"higher sorting order, made first", [](PickFixture& f) {
         // B comes later in the scene, which alone would pick it; the 5 against 1 is looked at
         // first.
         SceneObject* a = f.Object("A"); Sprite(a, 5); a->AddComponent<BoxCollider2D>();
         SceneObject* b = f.Object("B"); Sprite(b, 1); b->AddComponent<BoxCollider2D>();
       }, "A"},
      {"same order: the nearer one (smaller z)", [](PickFixture& f) {
         // Again B is the later one, so A can win only by its z of -1.
         SceneObject* a = f.Object("A", nullptr, -1); Sprite(a, 0); a->AddComponent<BoxCollider2D>();
         SceneObject* b = f.Object("B", nullptr, 0); Sprite(b, 0); b->AddComponent<BoxCollider2D>();
       }, "A"},
      {"all equal: the later in the scene", [](PickFixture& f) {
         SceneObject* a = f.Object("A"); Sprite(a, 0); a->AddComponent<BoxCollider2D>();
         SceneObject* b = f.Object("B"); Sprite(b, 0); b->AddComponent<BoxCollider2D>();
       }, "B"},
      {"a sorting group sorts as one by its own order", [](PickFixture& f) {
         // A's own order is 0 and would lose to B's 50, but the group's 60 stands for everything
         // inside it.
         SceneObject* g = f.Object("Group"); g->AddComponent<SortingGroup>()->sortingOrder = 60;
         SceneObject* a = f.Object("A", g); Sprite(a, 0); a->AddComponent<BoxCollider2D>();
         SceneObject* b = f.Object("B"); Sprite(b, 50); b->AddComponent<BoxCollider2D>();
       }, "A"},
      {"a character's collider shows its topmost part", [](PickFixture& f) {
         // Kid has a collider and no renderer; its child Body lends it 7, which beats B's 5.
         SceneObject* kid = f.Object("Kid"); kid->AddComponent<BoxCollider2D>();
         Sprite(f.Object("Body", kid), 7);
         SceneObject* b = f.Object("B"); Sprite(b, 5); b->AddComponent<BoxCollider2D>();
       }, "Kid"},
      {"a touch area shows the picture it lies in", [](PickFixture& f) {
         // The other direction: Head draws nothing and has nothing below it, so it takes the 7 of
         // its parent Goat.
         SceneObject* goat = f.Object("Goat"); Sprite(goat, 7);
         f.Object("Head", goat)->AddComponent<BoxCollider2D>();
         SceneObject* b = f.Object("B"); Sprite(b, 5); b->AddComponent<BoxCollider2D>();
       }, "Head"},
      {"a disabled renderer shows nothing", [](PickFixture& f) {
         // With its renderer off A's 9 does not count, and B wins with 5.
         SceneObject* a = f.Object("A"); Sprite(a, 9); a->GetComponent<SpriteRenderer>()->SetEnabled(false);
         a->AddComponent<BoxCollider2D>();
         SceneObject* b = f.Object("B"); Sprite(b, 5); b->AddComponent<BoxCollider2D>();
       }, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.build(*this);
    EXPECT_EQ(Top(), c.top);
    // Called by hand to give each case an empty scene and a new world. The old world goes first,
    // while the scene it looked at is still active; the SetUp after the last case is undone by the
    // test framework's own TearDown.
    TearDown();
    SetUp();
  }
}

// The boxes are one unit wide before scaling, so a face lies half a unit in front of the centre:
// Near at z 2 is met at 1.5, which is 11.5 from an origin at z -10. Hidden would be met earlier,
// at 10.5, but its layer is left out of a ray cast without a mask.
TEST(Physics3D, ARayFindsTheNearestBoxOnTheLayersAsked) {
  Runtime runtime;
  auto s = std::make_unique<Scene>("Boxes");
  Scene* scene = s.get();
  runtime.ActivateScene(std::move(s));
  auto box = [&](const char* name, Vector3 at, Vector3 scale = {1, 1, 1}, int layer = 0) {
    SceneObject* o = scene->CreateObject(name);
    o->SetLocalPosition(at);
    o->SetLocalScale(scale);
    o->layer = layer;
    o->AddComponent<BoxCollider3D>();
    runtime.WakeTree(*o);
    return o;
  };
  box("Far", {0, 0, 5});
  box("Near", {0, 0, 2});
  box("Hidden", {0, 0, 1}, {1, 1, 1}, kLayerIgnoreRaycast);
  SceneObject* wide = box("Wide", {3, 0, 4}, {3, 1, 1});
  // Unturned it would cover x 1.5 to 4.5 and y up to 0.5. Turned it covers x 2.5 to 3.5 and y up
  // to 1.5, so the ray at y 1.2 hits and the one at x 4.2 misses.
  wide->SetLocalEulerAngles({0, 0, 90});  // turned: now tall, not wide
  box("Flat", {-3, 0, 0}, {0, 0, 0});

  struct Case {
    Vector3 origin;
    const char* hit;
    float distance;
  } cases[] = {
      {{0, 0, -10}, "Near", 11.5f},
      {{0.4f, 0.4f, -10}, "Near", 11.5f},
      {{0, 0, 3}, "Far", 1.5f},     // from between the two
      {{3, 1.2f, -10}, "Wide", 13.5f},  // reached only because it was turned
      {{4.2f, 0, -10}, "none", 0},
      {{-3, 0, -10}, "none", 0},     // a box of no size
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool found = Physics3D::Raycast({c.origin, {0, 0, 1}}, hit);
    EXPECT_EQ(found ? hit.collider->gameObject()->name : std::string("none"), c.hit);
    if (found) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-4);
    }
  }
  RaycastHit hit;
  // Near is 11.5 away, more than the reach of 5.
  EXPECT_FALSE(Physics3D::Raycast({{0, 0, -10}, {0, 0, 1}}, hit, 5));  // out of reach
  EXPECT_FALSE(Physics3D::Raycast({{0, 0, -10}, {0, 0, 0}}, hit));     // no direction
}

}  // namespace
