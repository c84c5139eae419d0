#pragma once
// The camera button of the school: a tap keeps a photo of the screen, without the
// buttons, as a PNG in the photos folder (engine/storage/data_dir.h), with a shutter
// sound and a white flash. The frame of the tap only draws and reads the screen; the
// PNG is made and written by the app's picture writer on its own thread.
//
// It sits top left, clear of the bus button: placed for a 4:3 screen, it keeps to the
// left edge of any other.

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/tween/tween.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class AudioSource;
class PngWriter;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PhotoController : public OnTouchListenerBase<PhotoController> {
 public:
  static constexpr const char* kTypeName = "PhotoController";
  static constexpr float kFlashAlpha = 0.9f;
  static constexpr float kFlashSeconds = 0.4f;

  static PhotoController* Instance;

  // Left out of the picture (their renderers, and those under them, are off while it is taken).
  std::vector<engine::SceneObject*> hiddenInPhoto;
  engine::SpriteRenderer* flash = nullptr;  // white over the whole view, faded out after the photo
  engine::AudioSource* shutterSound = nullptr;

  // Who writes the photos and into which folder; set by the app. Without a writer or a
  // folder no photo is taken (logged).
  static void Configure(engine::PngWriter* writer, std::string folder);

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  // A finger lifted off the button.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;

  // Takes a photo; false when none was taken (logged). Where the loop draws each frame it
  // is kept from that frame's own draw (one read-back, no second draw), the shutter and
  // flash coming with it; `now` (and a headless run) draws the current state for it at
  // once. A second one waits for the flash of the first to end, so a child's quick taps
  // do not fill the folder.
  bool TakePhoto(bool now = false);
  // The file of the last photo taken in this run, or empty.
  static const std::string& lastPhoto();

 private:
  void Keep(engine::ScreenPixels pixels, const std::string& path);
  void Flash();
  engine::Tween flashTween_;
  bool waiting_ = false;  // for the frame's draw to keep a photo
};

}  // namespace game
