/*
 * Converts between world units and screen pixels for cameras that look along z without
 * perspective, and finds the main camera. Enabling puts a camera on a shared list, disabling or
 * destroying takes it off, and main picks from that list. The conversions share CurrentView, which
 * caches one matrix and its inverse and rebuilds them when the object, its transform, the size or
 * the screen changes.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"

namespace engine {

namespace {

// Enabled cameras in the order they were switched on.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}

float CameraAngle(const Camera& cam) { return cam.gameObject() ? cam.gameObject()->eulerAngles().z : 0.0f; }
Vector3 CameraPosition(const Camera& cam) { return cam.gameObject() ? cam.gameObject()->position() : Vector3{}; }

// World x/y to the camera's own unturned frame.
Affine2D WorldToView(const Camera& cam) {
  Vector3 p = CameraPosition(cam);
  return (Affine2D::Translate(p.x, p.y) * Affine2D::Rotate(CameraAngle(cam))).Inverse();
}

}  // namespace

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : Enabled()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  // Every conversion divides by the size: a view of no height would put the world at infinity.
  if (!(orthographicSize > 0) || !std::isfinite(orthographicSize)) {
    Log::Error("camera ", gameObject()->name, ": orthographicSize ", orthographicSize,
               " is not a size above 0; it shows 5 units instead");
    orthographicSize = 5;
  }
  auto& list = Enabled();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }
void Camera::OnDestroy() { std::erase(Enabled(), this); }

float Camera::aspect() const { return Screen::aspect(); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

float Camera::pixelsPerUnit() const {
  // The size is half the view's height: 5 units on a 1080-pixel screen give 1080 / 10 = 108 pixels
  // per unit. The floor covers a size changed to 0 or NaN after OnEnable.
  float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
  return static_cast<float>(Screen::height()) / (2.0f * size);
}

const Camera::View& Camera::CurrentView() const {
  const SceneObject* o = gameObject();
  const int w = Screen::width(), h = Screen::height();
  // Compared as bits because a NaN float never equals itself and would rebuild the view on each
  // call.
  const uint32_t size = std::bit_cast<uint32_t>(orthographicSize);
  // The object's version moves with any change of its world transform after the matrix
  // read below, so an unmoved version means the same place and turn.
  if (o && view_.object == o && view_.version == o->transformVersion() && view_.sizeBits == size &&
      view_.width == w && view_.height == h)
    return view_;
  float ppu = pixelsPerUnit();
  // Screen y runs down, hence -ppu: at 108 pixels per unit on 1920x1080, a point (1, 1) from the
  // camera lands at (960 + 108, 540 - 108) = (1068, 432).
  Affine2D viewport{ppu, 0, 0, -ppu, w * 0.5f, h * 0.5f};
  view_.toScreen = viewport * WorldToView(*this);
  view_.toWorld = view_.toScreen.Inverse();
  view_.position = CameraPosition(*this);
  view_.object = o;
  if (o) {
    view_.version = o->transformVersion();
    // Called for its effect on the version, as noted above; the result is not used.
    o->localToWorldMatrix();
  }
  view_.sizeBits = size;
  view_.width = w;
  view_.height = h;
  return view_;
}

Affine2D Camera::WorldToScreenMatrix() const { return CurrentView().toScreen; }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const View& v = CurrentView();
  Vector2 s = v.toScreen.Apply(world.xy());
  return {s.x, s.y, world.z - v.position.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const View& v = CurrentView();
  Vector2 w = v.toWorld.Apply(screen.xy());
  return {w.x, w.y, v.position.z + screen.z};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, 0});
  return {origin, {0, 0, 1}};
}

Rect Camera::viewRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // A turned camera gets the box around its view: 1920x1080 at size 5 covers about 17.8 x 10
  // units, and turned by 90 degrees 10 x 17.8.
  return TransformedBounds(CurrentView().toWorld, {0, 0, w, h});
}

}  // namespace engine
