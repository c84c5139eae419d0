/*
 * Captures the screen without its buttons and hands the pixels to a PNG writer. A lifted finger
 * calls TakePhoto, which refuses while another photo is in progress, makes the folder and picks a
 * free name. It then either asks the render system to keep the pixels of its next draw or captures
 * them at once. Both ways end in Keep, which records the name, passes the picture to the writer,
 * plays the shutter and starts the flash. Writer, folder and used names sit in one static Setup,
 * so Configure has to run before the first photo.
 */
#include "game/frontend/photo_controller.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/platform/png_writer.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/local_date.h"
#include "game/helpers/audio_manager.h"

namespace game {

PhotoController* PhotoController::Instance = nullptr;

namespace {

// The aspect ratio the row and the buttons were laid out for.
constexpr float kLayoutAspect = 1.333984375f;

struct Setup {
  engine::PngWriter* writer = nullptr;
  std::string folder;
  std::string last;
  std::set<std::string> taken;  // names given in this run, written or still queued
};

// Built on first use and kept until the program ends, so the used names and the last path outlive
// any one controller.
Setup& Photos() {
  static Setup setup;
  return setup;
}

// "school-2026-12-26-09-30-05.png", with "-2", "-3" ... when that name is taken.
std::string NewPhotoPath(const std::string& folder) {
  const engine::LocalDateTime now = engine::LocalClock::Now();
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "school-%04d-%02d-%02d-%02d-%02d-%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  for (int n = 1;; ++n) {
    std::string path = folder + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
    std::error_code ec;
    // The set is checked besides the disk because a queued photo has no file yet. Two photos in
    // one second thus get the plain name and then "-2". With an error code passed in, exists
    // returns false on failure instead of throwing, so such a name counts as free.
    if (!Photos().taken.contains(path) && !std::filesystem::exists(path, ec)) return path;
  }
}

// Turns off every enabled sprite renderer of the objects and those under them; they
// are turned on again when this goes.
class LeftOut {
 public:
  explicit LeftOut(const std::vector<engine::SceneObject*>& objects) {
    for (engine::SceneObject* o : objects) {
      if (!o) continue;
      for (engine::SpriteRenderer* r : o->GetComponentsInChildren<engine::SpriteRenderer>())
        if (r->enabled()) {
          r->SetEnabled(false);
          // Only renderers found on are noted, so those that were off before stay off afterwards.
          off_.push_back(r);
        }
    }
  }
  ~LeftOut() {
    for (engine::SpriteRenderer* r : off_) r->SetEnabled(true);
  }
  // A copy would turn the renderers on again as soon as either of the two was destroyed.
  LeftOut(const LeftOut&) = delete;
  LeftOut& operator=(const LeftOut&) = delete;

 private:
  std::vector<engine::SpriteRenderer*> off_;
};

}  // namespace

void PhotoController::Configure(engine::PngWriter* writer, std::string folder) {
  Photos().writer = writer;
  Photos().folder = std::move(folder);
}

const std::string& PhotoController::lastPhoto() { return Photos().last; }

void PhotoController::Awake() { Instance = this; }

void PhotoController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void PhotoController::Start() {
  if (flash) flash->SetEnabled(false);
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const float h = camera->orthographicSize;
  engine::Vector3 p = gameObject()->position();
  // Shifts the button by the difference between the real half-width of the view and the one it was
  // laid out for. At half-height 5 and aspect 1.8 that is 9 - 6.67, so 2.33 to the left; on a
  // narrower screen the difference is negative and it moves right.
  p.x -= camera->aspect() * h - h * kLayoutAspect;
  gameObject()->SetPosition(p);
}

void PhotoController::OnTouched(const engine::Touch& touch, engine::SceneObject* /*touchedObject*/) {
  if (touch.phase == engine::TouchPhase::Ended) TakePhoto();
}

bool PhotoController::TakePhoto(bool now) {
  // waiting_ covers the time from the request to the draw, and the tween covers the fade after it.
  if (flashTween_.IsActive() || waiting_) return false;
  Setup& photos = Photos();
  engine::RenderSystem* render = engine::RenderSystem::Main();
  if (!photos.writer || photos.folder.empty() || !render) {
    engine::Log::Warning("photo: no ", !render ? "renderer" : "photos folder", "; none taken");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(photos.folder, ec);
  if (ec) {
    engine::Log::Warning("photo: cannot make the folder ", photos.folder, ": ", ec.message(), "; none taken");
    return false;
  }
  const std::string path = NewPhotoPath(photos.folder);
  if (!now && render->drawnByLoop()) {
    // Kept from this frame's own draw, the buttons off for it; the flash follows.
    auto buttons = std::make_shared<std::unique_ptr<LeftOut>>();
    // The draw comes later, when this controller may be gone, so both callbacks test the token
    // before they use its members. The guard is shared because one callback creates it and the
    // other ends it.
    std::weak_ptr<const void> life = lifeToken();
    engine::RenderSystem::CaptureRequest request;
    request.what = "photo " + path;
    request.before = [this, buttons, life] {
      if (!life.expired()) *buttons = std::make_unique<LeftOut>(hiddenInPhoto);
    };
    request.done = [this, buttons, life, path](bool ok, engine::ScreenPixels& pixels) {
      // The guard goes first, so the buttons come back whether or not the capture worked.
      buttons->reset();
      if (life.expired()) return;
      // Cleared after a failed capture too, or no later tap could take a photo.
      waiting_ = false;
      if (ok && Photos().writer) Keep(std::move(pixels), path);
    };
    // waiting_ is set only for an accepted request, so a refused one does not block the next tap.
    if (!render->RequestCapture(std::move(request))) return false;
    waiting_ = true;
    return true;
  }
  engine::ScreenPixels pixels;
  {
    // The inner braces end the guard right after the capture, on the failed return as well, so the
    // buttons are on again before Keep runs.
    LeftOut buttons(hiddenInPhoto);
    if (!render->Capture(pixels, "photo " + path)) return false;
  }
  Keep(std::move(pixels), path);
  return true;
}

void PhotoController::Keep(engine::ScreenPixels pixels, const std::string& path) {
  Setup& photos = Photos();
  photos.taken.insert(path);
  photos.last = path;
  photos.writer->Write(std::move(pixels), path);
  AudioManager::Play(shutterSound);
  Flash();
}

void PhotoController::Flash() {
  if (!flash) return;
  // Over the whole view, whatever the screen's shape.
  if (const engine::Camera* camera = engine::Camera::main()) {
    // The view is twice orthographicSize high, and the extra unit each way lets the flash overlap
    // the edges: size 5 at aspect 1.8 gives a scale of 11 high and 20.8 wide.
    const float h = 2 * camera->orthographicSize + 1;
    flash->gameObject()->SetLocalScale({h * camera->aspect() + 1, h, 1});
  }
  // The previous fade left the alpha at 0 and the renderer off, so both are set again for each
  // flash.
  flash->color.a = kFlashAlpha;
  flash->SetEnabled(true);
  flashTween_ = engine::tweens::Fade(flash, 0.0f, kFlashSeconds)
                    .SetEase(engine::Ease::OutQuad)
                    .SetOwner(this)
                    .OnComplete([this] { flash->SetEnabled(false); });
}

}  // namespace game
