/*
 * Describes the running game as one JSON text and can write it to a file. StateDump fills in the
 * scene, clock, camera, player and preferences, then walks the roots of the active and the
 * persistent scene. AddObject adds one entry for an object and calls itself for the children, so
 * the list is flat and the tree is told by the paths. Drawing places are worked out once, before
 * the walk, and handed down to it. Keys keep the order in which they are set, and several are
 * written only when they apply.
 */
#include "app/state_dump.h"

#include <algorithm>
#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label.h"
#include "engine/storage/file_write.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "engine/storage/player_stores.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

Json Vec(engine::Vector3 v) { return Json::array({v.x, v.y, v.z}); }

// Each drawn renderer's place in the drawing order of the whole world (0 drawn first).
using DrawPlaces = std::unordered_map<const engine::Component*, size_t>;

// Adds o to out, then its children, depth first. Inactive objects are listed too, with their two
// flags; destroyed ones are passed over here for children and in StateDump for roots.
void AddObject(Json& out, const engine::SceneObject& o, const IdentityFn& identity, const DrawPlaces& drawn) {
  Json j;
  j["path"] = o.Path();
  j["name"] = o.name;
  j["tag"] = o.tag;
  j["layer"] = o.layer;
  j["active"] = o.activeSelf();
  j["activeInHierarchy"] = o.activeInHierarchy();
  j["parent"] = o.parent() ? Json(o.parent()->Path()) : Json(nullptr);
  j["siblingIndex"] = o.GetSiblingIndex();
  j["localPosition"] = Vec(o.localPosition());
  j["localEulerAngles"] = Vec(o.localEulerAngles());
  j["localScale"] = Vec(o.localScale());
  j["worldPosition"] = Vec(o.position());
  // Calling an empty std::function throws, so a dump without an identity function is tested for
  // here and gives "id" null.
  std::optional<std::string> id = identity ? identity(o) : std::nullopt;
  j["id"] = id ? Json(*id) : Json(nullptr);
  Json comps = Json::array();
  for (auto& c : o.components()) comps.push_back(std::string(c->TypeName()));
  j["components"] = std::move(comps);
  // What a look at the screen would tell: the picture shown, and a pose's state and flags.
  if (auto* r = o.GetComponent<engine::SpriteRenderer>()) {
    j["sprite"] = r->sprite.name;
    j["sortingOrder"] = r->sortingOrder;
    // A renderer that is not in the draw list gets no "drawOrder" key, which is different from
    // place 0.
    if (auto it = drawn.find(r); it != drawn.end()) j["drawOrder"] = it->second;
    if (r->drawMode != engine::SpriteDrawMode::Simple) j["size"] = {r->size.x, r->size.y};
    if (!r->enabled()) j["rendererEnabled"] = false;
  }
  if (auto* label = o.GetComponent<engine::TextLabel>()) {
    j["text"] = label->text;
    j["color"] = {label->color.r, label->color.g, label->color.b, label->color.a};
  }
  // Sets the same key as the label above, so on an object with both the UI text is the one that
  // stays.
  if (auto* t = o.GetComponent<engine::UIText>()) j["text"] = t->text;
  // A UI element's rectangle as drawn: screen pixels from the top left, x, y, width, height.
  if (engine::UIPlacement placed; o.GetComponent<engine::RectTransform>() &&
                                  o.GetComponent<engine::RectTransform>()->Placement(placed)) {
    const engine::Rect& r = placed.rect;
    // The box starts inside out, so the first corner sets all four edges. All four corners are
    // taken because a transform that turns or flips the rectangle can make any of them the
    // outermost. Corners from 10,20 to 110,60 give 10, 20, 100, 40.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (engine::Vector2 corner : {engine::Vector2{r.x, r.y}, {r.xMax(), r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}}) {
      engine::Vector2 p = placed.toScreen.Apply(corner);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    j["screenRect"] = {x0, y0, x1 - x0, y1 - y0};
  }
  if (auto* img = o.GetComponent<engine::UIImage>()) {
    // A SpriteRenderer on the same object has already set this key, and its picture is kept.
    if (!j.contains("sprite")) j["sprite"] = img->sprite.name;
    if (img->fillMethod != engine::ImageFillMethod::None) j["fillAmount"] = img->fillAmount;
    if (img->color.a < 1) j["alpha"] = img->color.a;
  }
  if (auto* a = o.GetComponent<engine::AudioSource>()) {
    j["audio"] = {{"clip", a->clip ? Json(std::string(a->clip->name())) : Json(nullptr)},
                  {"playing", a->isPlaying()},
                  {"paused", a->isPaused()},
                  {"volume", a->volume}};
    // Where the silent device is in the clip: loops started together show the same.
    if (engine::AudioSystem* audio = engine::AudioSystem::Current())
      if (auto* silent = dynamic_cast<const engine::SilentAudioBackend*>(&audio->backend()); silent && a->voice())
        j["audio"]["position"] = silent->Position(a->voice());
  }
  // An idle animator gets no "animator" key. Of the parameters only the bools are listed.
  if (auto* a = o.GetComponent<engine::Animator>(); a && !a->isIdle()) {
    Json bools = Json::object();
    for (const auto& p : a->controller->parameters())
      if (p.type == engine::AnimatorParameterType::Bool) bools[p.name] = a->GetBool(p.name);
    j["animator"] = {{"state", std::string(a->currentStateName())}, {"bools", std::move(bools)}};
  }
  // The entry goes in before the children are visited, so a parent stands ahead of them in the
  // list. j is moved from here and must not be read below.
  out.push_back(std::move(j));
  for (auto& child : o.children())
    if (!child->isDestroyed()) AddObject(out, *child, identity, drawn);
}

// The tag is tried before the name. The result may be null, which StateDump allows for.
const engine::SceneObject* MainCameraObject(engine::Runtime& rt) {
  if (engine::SceneObject* o = rt.FindWithTag("MainCamera")) return o;
  return rt.Find("Main Camera");
}

}  // namespace

std::string StateDump(engine::Runtime& runtime, const engine::PrefStore* prefs, const IdentityFn& identity) {
  Json d;
  engine::Scene* scene = runtime.activeScene();
  d["scene"] = scene ? Json(scene->name()) : Json(nullptr);
  d["frame"] = runtime.clock().frameCount;
  d["time"] = runtime.clock().time;
  const engine::SceneObject* camObject = MainCameraObject(runtime);
  // Without a camera object x and y are 0, and the "view" key is left out.
  engine::Vector3 cam = camObject ? camObject->position() : engine::Vector3{};
  d["camera"] = {{"x", cam.x}, {"y", cam.y}};
  if (const engine::Camera* view = camObject ? camObject->GetComponent<engine::Camera>() : nullptr) {
    const engine::Rect shown = view->viewRect();
    d["camera"]["view"] = {shown.x, shown.y, shown.width, shown.height};
  }
  if (const engine::PlayerStores* players = engine::PlayerStores::Current()) d["player"] = players->player();
  Json p = Json::object();
  if (prefs) {
    // The value is wrapped in the name of its type, so an int 3 and a float 3 stay apart in the
    // dump. get_if gives null for a type the value does not hold, so only one of these lines acts
    // on a value.
    for (auto& [key, value] : prefs->Snapshot()) {
      if (auto* i = std::get_if<int32_t>(&value)) p[key] = {{"int", *i}};
      if (auto* f = std::get_if<float>(&value)) p[key] = {{"float", *f}};
      if (auto* s = std::get_if<std::string>(&value)) p[key] = {{"string", *s}};
    }
  }
  d["prefs"] = std::move(p);
  engine::DrawList list;
  // Both scenes go into one list, so the places count across them and can be compared between
  // their objects.
  engine::CollectDrawList({scene, &runtime.persistentScene()}, list);
  DrawPlaces drawn;
  // emplace keeps the first place of a component that is listed more than once: A, B, A gives A 0
  // and B 1.
  for (size_t i = 0; i < list.items.size(); ++i) drawn.emplace(list.items[i].component, i);
  Json objects = Json::array();
  if (scene)
    for (auto& r : scene->roots())
      if (!r->isDestroyed()) AddObject(objects, *r, identity, drawn);
  // Persistent objects follow those of the active scene in the same array.
  for (auto& r : runtime.persistentScene().roots())
    if (!r->isDestroyed()) AddObject(objects, *r, identity, drawn);
  d["objects"] = std::move(objects);
  // What the silent device heard (headless runs): every start of a sound, oldest first.
  if (engine::AudioSystem* audio = engine::AudioSystem::Current())
    if (auto* silent = dynamic_cast<const engine::SilentAudioBackend*>(&audio->backend())) {
      // Events of other kinds are left out. With no sound started the array is empty; without the
      // silent device the key is missing altogether.
      Json plays = Json::array();
      for (const engine::AudioEvent& e : silent->events())
        if (e.kind == engine::AudioEvent::Kind::Play)
          plays.push_back({{"clip", e.clip}, {"source", e.source}, {"frame", e.frame}, {"muted", e.muted}});
      d["sounds"] = std::move(plays);
    }
  // Saved text is the child's data: never let a stray byte stop the dump.
  return d.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool WriteStateDump(const std::string& path, engine::Runtime& runtime, const engine::PrefStore* prefs,
                    const IdentityFn& identity) {
  // The argument is evaluated first, so the whole text is ready before the file is touched.
  if (engine::WriteFileReplacing(path, StateDump(runtime, prefs, identity))) return true;
  engine::Log::Error("the state dump ", path, " was not written");
  return false;
}

}  // namespace app
