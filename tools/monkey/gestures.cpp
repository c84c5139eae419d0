/*
 * Turns random draws into script lines for one gesture at a time. Next is the way in: it notes the
 * screen points of the props, children and tappable things in view, then lets School or HomePage
 * choose an action by weighted roll, and both lean on Touches for free multi-finger play. The
 * draws come from one generator seeded in the constructor, so the same seed with the same worlds
 * and screen sizes gives the same lines. The helpers read the width, height and targets Next
 * stored, so they make sense only during a call of Next.
 */
#include "tools/monkey/gestures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "game/characters/character_behaviour.h"
#include "game/models/touchable_object.h"
#include "game/props/movable_object_behaviour.h"
#include "game/touch/camera_movement_controller.h"

namespace monkey {

namespace {

// Where a finger finds an object: the middle of its own collider, else its pivot.
engine::Vector3 TouchPoint(const engine::SceneObject& o) {
  if (const auto* c = o.GetComponent<engine::Collider2D>(); c && c->enabled()) return c->bounds().center;
  return o.position();
}

}  // namespace

// Both ends of Pick are included, hence the minus one: at width 1920 the last column is 1919.
engine::Vector2 Gestures::Anywhere() {
  return {static_cast<float>(Pick(0, width_ - 1)), static_cast<float>(Pick(0, height_ - 1))};
}

engine::Vector2 Gestures::OverSomething() {
  if (targets_.empty()) return Anywhere();
  engine::Vector2 p = targets_[static_cast<size_t>(Pick(0, static_cast<int>(targets_.size()) - 1))];
  // Off the middle now and then, as a child's finger lands.
  if (Chance(0.3)) p = p + engine::Vector2{static_cast<float>(Pick(-25, 25)), static_cast<float>(Pick(-25, 25))};
  // The offset can carry a point near the border off the screen: x 10 with an offset of -25 gives
  // -15, which becomes 0.
  return {std::clamp(p.x, 0.0f, static_cast<float>(width_ - 1)), std::clamp(p.y, 0.0f, static_cast<float>(height_ - 1))};
}

// Scripts hold whole pixels, so the point is rounded here and a replay gets the same numbers as
// the first play.
std::string Gestures::At(engine::Vector2 p) const {
  return std::to_string(static_cast<int>(std::lround(p.x))) + "," + std::to_string(static_cast<int>(std::lround(p.y)));
}

void Gestures::Touches(Gesture& g) {
  // Floor of an exponential draw: about 59 in 100 gestures use one finger and 24 use two, with the
  // rare high draws cut to five.
  int fingers = std::min(5, 1 + static_cast<int>(std::floor(std::exponential_distribution<double>(0.9)(random_))));
  std::map<int, engine::Vector2> down;  // finger -> where it is
  engine::Vector2 first;
  for (int f = 0; f < fingers; ++f) {
    // Read as a chain: a later finger lands on the first one's point one time in five, otherwise
    // three in four aim at a target and the rest go anywhere.
    engine::Vector2 at = f > 0 && Chance(0.2) ? first : Chance(0.75) ? OverSomething() : Anywhere();
    if (f == 0) first = at;
    g.lines.push_back("down " + std::to_string(f) + " " + At(at));
    down[f] = at;
    ++g.events;
    if (Chance(0.3)) {
      g.lines.push_back("hold " + std::to_string(f) + " " + std::to_string(Pick(1, 20)));
      ++g.events;
    }
  }
  // Each step acts on one random finger that is still down, and the loop ends early once all are
  // lifted, so no line names a finger that is up.
  for (int steps = Pick(1, 10); steps > 0 && !down.empty(); --steps) {
    auto it = std::next(down.begin(), Pick(0, static_cast<int>(down.size()) - 1));
    std::string f = std::to_string(it->first);
    int roll = Pick(0, 99);
    if (roll < 55) {
      engine::Vector2 to = Chance(0.5) ? OverSomething() : Anywhere();
      g.lines.push_back("move " + f + " " + At(to) + " frames " + std::to_string(Pick(1, 30)));
      it->second = to;
    } else if (roll < 75) {
      g.lines.push_back("hold " + f + " " + std::to_string(Pick(1, 90)));
    } else if (roll < 93) {
      g.lines.push_back("up " + f);
      // The iterator is dead after this; the finger's number was copied to f before.
      down.erase(it);
    } else {
      g.lines.push_back("cancel " + f);
      down.erase(it);
    }
    ++g.events;
  }
  // Whatever the steps left down is lifted or cancelled here, so the next gesture can start again
  // from finger 0.
  for (const auto& [f, at] : down) {
    if (Chance(0.15)) {  // a fast lift-off: the last movement is in the lift frame
      g.lines.push_back("up " + std::to_string(f) + " " + At(Anywhere()));
    } else {
      g.lines.push_back(Chance(0.05) ? "cancel " + std::to_string(f) : "up " + std::to_string(f));
    }
    ++g.events;
  }
}

// Weights out of 1000: free touches 740, tap 110, swipe 70, bus button 30, camera jump 20, restart
// 15, reload 10, home page 5. A branch whose button or camera is not there adds no line, and Next
// then falls back to Touches.
void Gestures::School(engine::Runtime& rt, Gesture& g) {
  int roll = Pick(0, 999);
  if (roll < 740) {
    Touches(g);
  } else if (roll < 850) {
    g.lines.push_back("tap " + At(Chance(0.8) ? OverSomething() : Anywhere()));
    // A tap counts as three events, the same as the down, move and up of the swipe below.
    g.events = 3;
  } else if (roll < 920) {  // a swipe or fling over the row
    int f = Pick(0, 4);
    engine::Vector2 from = Anywhere();
    engine::Vector2 to{static_cast<float>(Pick(0, width_ - 1)), from.y + static_cast<float>(Pick(-40, 40))};
    g.lines.push_back("down " + std::to_string(f) + " " + At(from));
    g.lines.push_back("move " + std::to_string(f) + " " + At(to) + " frames " + std::to_string(Pick(2, 25)));
    g.lines.push_back("up " + std::to_string(f));
    g.events = 3;
  } else if (roll < 950) {
    if (rt.Find("CharacterSelectionButton")) {
      g.lines.push_back("tap @CharacterSelectionButton");
      g.events = 3;
    }
  } else if (roll < 970) {
    auto* camera = game::CameraMovementController::Instance;
    if (camera && camera->hasStarted()) {
      auto span = camera->RowSpan();
      // A point between the ends of the row: with a span of -10 to 30 and a draw of 0.25, x is 0.
      // Without a span the jump goes to 0 too.
      float x = span ? span->left + (span->right - span->left) * std::uniform_real_distribution<float>(0, 1)(random_) : 0;
      g.lines.push_back("camera " + std::to_string(static_cast<int>(x)));
      g.events = 1;
    }
  } else if (roll < 985) {
    g.lines.push_back("restart");
    g.events = 1;
  } else if (roll < 995) {
    g.lines.push_back("reload");
    g.events = 1;
  } else {
    g.lines.push_back("back");  // to the home page, the row saved first
    g.events = 1;
  }
}

void Gestures::HomePage(engine::Runtime& rt, Gesture& g) {
  int roll = Pick(0, 99);
  // The roll falls through when a button is missing: a roll of 20 without PlayButton goes on to
  // ResetButton, then SettingsButton, and ends in Touches when none of them is found.
  if (roll < 50 && rt.Find("PlayButton")) {
    g.lines.push_back("tap @PlayButton");
    g.events = 3;
  } else if (roll < 55 && rt.Find("ResetButton")) {  // held long enough to erase the world
    g.lines.push_back("down 0 @ResetButton");
    g.lines.push_back("hold 0 " + std::to_string(Pick(60, 150)));
    g.lines.push_back("up 0");
    g.events = 3;
  } else if (roll < 65 && rt.Find("SettingsButton")) {
    g.lines.push_back("tap @SettingsButton");
    g.events = 3;
  } else {
    Touches(g);
  }
}

Gesture Gestures::Next(engine::Runtime& rt, int width, int height) {
  width_ = width;
  height_ = height;
  // Points of the last call are stale, since objects and camera have moved. Outside "Main" the
  // list stays empty and OverSomething picks anywhere.
  targets_.clear();
  Gesture g;
  const engine::Camera* cam = engine::Camera::main();
  bool school = rt.activeScene() && rt.activeScene()->name() == "Main";
  if (cam && school) {
    auto consider = [&](const engine::SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      engine::Vector3 s = cam->WorldToScreenPoint(TouchPoint(o));
      // The upper bounds are exclusive to match Anywhere, whose last pixel is width - 1.
      if (s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(width) && s.y < static_cast<float>(height)) targets_.push_back(s.xy());
    };
    for (auto* p : rt.FindObjectsOfType<game::MovableObjectBehaviour>()) consider(*p->gameObject());
    for (auto* c : rt.FindObjectsOfType<game::CharacterBehaviour>()) consider(*c->gameObject());
    for (auto* t : rt.FindObjectsOfType<game::TouchableObject>()) consider(*t->gameObject());
  }
  if (school)
    School(rt, g);
  else
    HomePage(rt, g);
  // Keeps the promise that a gesture has at least one line, for the School branches that found
  // nothing to act on.
  if (g.lines.empty()) Touches(g);
  return g;
}

}  // namespace monkey
