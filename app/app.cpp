/*
 * Builds the game from the engine's systems, steps it frame by frame and takes it down again,
 * either in a window or headless under a script. Run checks the script, the scene name and the
 * display, calls Init, plays the script or loops on Frame, and turns the outcome into an exit
 * code. Play turns one script command into finger events, camera moves or files, using
 * ResolveTarget for places and Advance to let frames pass. The systems live in Parts and hand each
 * other raw pointers, so the order in Init and the order in Shutdown both matter. A restart is
 * just recorded here; the caller acts on it once the App is gone.
 */
#include "app/app.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "app/state_dump.h"
#include "engine/animation/animation_bindings.h"
#include "engine/animation/animation_system.h"
#include "engine/animation/animator_library.h"
#include "engine/audio/audio_library.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_system.h"
#include "engine/json/json_read.h"
#include "engine/input/pick_order.h"
#include "engine/input/sdl_input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/local_push_backend.h"
#include "engine/platform/platform.h"
#include "engine/platform/png_writer.h"
#include "engine/platform/push_messaging.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_library.h"
#include "engine/time/local_date.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/content/component_registry.h"
#include "engine/content/content_loader.h"
#include "engine/render/camera.h"
#include "game/frontend/photo_controller.h"
#include "game/game_components.h"
#include "game/saved/identity_migrations.h"
#include "game/helpers/physics_layers.h"
#include "game/touch/camera_movement_controller.h"
#include "game/world/sections_container_controller.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/storage/data_dir.h"
#include "engine/storage/player_stores.h"

namespace app {

namespace {

// The step for headless frames, whatever the real time taken: 60 frames are one second of game
// time, so a script plays out the same on a slow machine.
constexpr float kHeadlessFrame = 1.0f / 60.0f;
// A tap command uses this finger rather than the one in the command, so a finger held down under
// another number stays down through it.
constexpr int kTapFinger = 9;
// The first entry is also the scene Init starts in when no scene was asked for.
const std::vector<std::string> kBuildList = {"Splash", "HomePage", "Main"};

// The object a script target names: a path from a scene root when it has a '/', else
// the first active object of that name (the active scene first, then the kept one).
engine::SceneObject* FindTarget(engine::Runtime& rt, const std::string& name) {
  // A bare name goes to the runtime's own lookup; a path is tried here in the active scene first,
  // so on equal paths that scene wins over the persistent one.
  if (name.find('/') == std::string::npos) return rt.Find(name);
  if (rt.activeScene())
    if (engine::SceneObject* o = rt.activeScene()->FindByPath(name)) return o;
  return rt.persistentScene().FindByPath(name);
}

// Where a script target is now: its world point and its screen point. False, with the
// reason, when it names nothing or needs a camera that is not there.
bool ResolveTarget(engine::Runtime& rt, const ScriptTarget& t, engine::Vector3& world, engine::Vector2& screen,
                   std::string& why) {
  // May be null. The branches below decide whether that matters: a plain screen point or a UI
  // element without an offset can do without a camera.
  const engine::Camera* cam = engine::Camera::main();
  bool offset = t.dx != 0 || t.dy != 0;
  // A plain screen point is taken as it is. Without a camera world keeps the value the caller gave
  // it.
  if (!t.isObject && !offset) {
    screen = {t.x, t.y};
    if (cam) world = cam->ScreenToWorldPoint({t.x, t.y, 0});
    return true;
  }
  // The offset is in world units, so a screen point with one has to go through a camera. Objects
  // are left for later, as a UI element may not need it.
  if (!cam && !t.isObject) {
    why = "\"" + t.text + "\" needs a main camera, and there is none";
    return false;
  }
  if (t.isObject) {
    engine::SceneObject* o = FindTarget(rt, t.object);
    if (!o) {
      why = "no active object \"" + t.object + "\" for the target \"" + t.text + "\"";
      return false;
    }
    // A UI element is where it is drawn: the centre of its rectangle on screen.
    engine::UIPlacement placed;
    // An element whose Placement gives false falls through and is treated like an object in the
    // world, by its position.
    if (const auto* r = o->GetComponent<engine::RectTransform>(); r && r->Placement(placed)) {
      screen = placed.toScreen.Apply(placed.rect.center());
      if (cam) world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
      // Without an offset the screen point stays the exact centre of the rectangle, with no trip
      // through the camera and back.
      if (!offset) return true;
      if (!cam) {
        why = "\"" + t.text + "\" needs a main camera for its offset, and there is none";
        return false;
      }
      // The offset is added in the world and the sum projected again. With dx 2 the finger lands
      // two world units right of the centre, however many pixels that is at the present zoom.
      world.x += t.dx;
      world.y += t.dy;
      screen = cam->WorldToScreenPoint(world).xy();
      return true;
    }
    if (!cam) {
      why = "\"" + t.text + "\" needs a main camera, and there is none";
      return false;
    }
    world = o->position();
  } else {
    world = cam->ScreenToWorldPoint({t.x, t.y, 0});
  }
  // World objects and offset points meet here, and both branches above have made sure of the
  // camera. With no offset this adds zero and the object's own position is projected.
  world.x += t.dx;
  world.y += t.dy;
  screen = cam->WorldToScreenPoint(world).xy();
  return true;
}

}  // namespace

namespace {

// The content installed beside the binary (PREFIX/share/school/assets from PREFIX/bin), or empty.
std::string InstalledAssets() {
  // Looked up at the first call and kept for the life of the process; a folder installed later is
  // not noticed until the next start.
  static const std::string found = [] {
    char* base = SDL_GetBasePath();
    if (!base) return std::string();
    std::filesystem::path dir = std::filesystem::path(base) / SCHOOL_INSTALLED_ASSETS;
    // SDL allocates the base path and the caller frees it; dir has its own copy by now.
    SDL_free(base);
    std::error_code ec;
    // The scenes folder inside is the test, so an empty or unrelated folder does not count as
    // content. With ec a missing folder gives false instead of an exception.
    if (!std::filesystem::is_directory(dir / "scenes", ec)) return std::string();
    return dir.lexically_normal().string();
  }();
  return found;
}

}  // namespace

std::string AssetsDir() {
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("SCHOOL_ASSETS"); env && *env) return env;
  if (std::string installed = InstalledAssets(); !installed.empty()) return installed;
  return SCHOOL_SOURCE_ASSETS;
}

std::string SoundsDir() {
  // SCHOOL_ASSETS has no say here: it moves the scenes and sprites, while the sounds still come
  // from the installed copy or the default folder.
  if (std::string installed = InstalledAssets(); !installed.empty()) return installed + "/sounds";
  return engine::DefaultSoundsFolder();
}

// Owns everything the App runs on; the runtime, the input and the loader get plain pointers or
// references to members here. Shutdown resets the members in an order of its own, so a new one
// needs a place there as well as in Init.
struct App::Parts {
  std::unique_ptr<engine::PlayerStores> players;
  engine::Platform platform;
  engine::ComponentRegistry registry;
  std::unique_ptr<engine::AudioLibrary> sounds;
  std::unique_ptr<engine::AnimatorLibrary> animators;
  std::unique_ptr<engine::ContentLoader> content;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<engine::TweenSystem> tweens;
  std::unique_ptr<engine::AnimationSystem> animation;
  std::unique_ptr<engine::AudioSystem> audio;
  std::unique_ptr<engine::RenderSystem> render;
  std::unique_ptr<engine::UISystem> ui;
  std::unique_ptr<engine::InputSystem> input;
  std::unique_ptr<engine::SdlInput> sdlInput;  // windowed only; headless touches come from the script
  std::unique_ptr<engine::FramePacer> pacer;
  std::unique_ptr<engine::PushMessaging> push;
  std::unique_ptr<engine::PngWriter> photos;  // encodes and writes photos off the frame
  // Handed to the state dump by both the dump command and the end of Run, so the two name objects
  // alike.
  IdentityFn identity;
};

App::App(Options options) : options_(std::move(options)), parts_(std::make_unique<Parts>()) {}

// Has to be defined in this file, where Parts is a complete type. It also runs after an Init that
// stopped halfway, which is why Shutdown tests for the runtime.
App::~App() { Shutdown(); }

bool App::Init() {
  std::string dataDir = options_.dataDir.empty() ? engine::DefaultDataDir() : options_.dataDir;
  // A data folder that cannot be used does not stop the game: the start goes on, just without a
  // log file.
  if (!engine::EnsureDataDir(dataDir)) {
    engine::Log::Error("cannot use the data folder ", dataDir, "; the world is kept in memory only");
  } else {
    engine::Log::SetFile(dataDir + "/school.log");
  }
  parts_->players = std::make_unique<engine::PlayerStores>(dataDir, options_.player);
  // A change log that was asked for and cannot be opened does stop the start, before the screen
  // opens.
  if (!options_.changeLog.empty() && !parts_->players->store().LogChangesTo(options_.changeLog)) return false;

  std::string assets = AssetsDir();
  engine::PlatformOptions screen;
  screen.title = SCHOOL_TITLE;
  screen.appId = SCHOOL_APP_ID;
  screen.iconSvg = assets + "/sprites/app_icon.svg";
  screen.headless = options_.headless;
  screen.rendererOnDemand = options_.headless;  // most headless runs never draw
  screen.fullscreen = options_.fullscreen.value_or(false);
  // A size of 0 means not given. The headless default is left to PlatformOptions, and a window
  // gets 1280 and 720, filled in separately: --width 800 alone opens 800 x 720.
  if (options_.width) screen.width = options_.width;
  if (options_.height) screen.height = options_.height;
  if (!options_.headless && !options_.width) screen.width = 1280;
  if (!options_.headless && !options_.height) screen.height = 720;
  // Below 0 means not given: headless then uses 160, while a window leaves the platform's own
  // value alone. A given 0 is passed on as 0 in both modes.
  if (options_.dpi >= 0 || options_.headless) screen.dpi = options_.dpi >= 0 ? options_.dpi : 160;
  if (!parts_->platform.Open(screen)) {
    engine::Log::Error("cannot open the screen");
    return false;
  }
  engine::Log::Info("content from ", assets);
  engine::SpriteLibrary::Instance().SetSearchPaths({assets + "/sprites"});

  parts_->runtime = std::make_unique<engine::Runtime>();
  engine::Runtime& rt = *parts_->runtime;
  parts_->physics = std::make_unique<engine::PhysicsWorld>(rt);  // adds itself to the loop
  game::ConfigurePhysicsLayers(*parts_->physics);
  parts_->tweens = std::make_unique<engine::TweenSystem>();
  engine::AudioOptions sound;
  sound.kind = options_.headless ? engine::AudioBackendKind::Silent : engine::AudioBackendKind::SdlMixer;
  parts_->audio = std::make_unique<engine::AudioSystem>(engine::MakeAudioBackend(sound));
  parts_->audio->SetMuted(options_.mute);
  parts_->photos = std::make_unique<engine::PngWriter>();
  // The controller gets a plain pointer to the writer, so Shutdown takes it back before the writer
  // goes.
  game::PhotoController::Configure(parts_->photos.get(),
                                   options_.photosDir.empty() ? engine::DefaultPhotosDir() : options_.photosDir);
  // Made before the first call of Render, which adds it to the render system as a screen layer.
  parts_->ui = std::make_unique<engine::UISystem>();
  if (options_.headless) {
    engine::RenderSystem::SetMainMaker([this] { return Render(); });  // a photo draws too
  } else {
    Render();
  }
  engine::PickByDrawOrder(*parts_->physics);  // a finger picks what is drawn on top
  parts_->input = std::make_unique<engine::InputSystem>(rt);  // adds itself to the loop
  // Set before SdlInput exists, so no touch from the window can arrive while the input knows
  // nothing of the UI.
  parts_->input->SetUI(parts_->ui.get());
  if (!options_.headless) parts_->sdlInput = std::make_unique<engine::SdlInput>(parts_->platform, *parts_->input);
  // On a desktop, push messages are files in the data folder's "messages" folder.
  parts_->push = std::make_unique<engine::PushMessaging>(
      std::make_unique<engine::LocalPushBackend>(std::filesystem::path(dataDir) / "messages"));
  parts_->push->SetWaitForChecks(options_.headless);  // a scripted run is repeatable
  // Systems are added as plain pointers and stay owned by Parts; they must outlive the runtime,
  // and Shutdown resets them after it.
  rt.AddSystem(parts_->push.get());
  rt.AddSystem(parts_->tweens.get());
  // After the tweens: a clip has the last word on what both drive.
  parts_->animation = std::make_unique<engine::AnimationSystem>(rt);
  parts_->animation->SetCullOutOfView(true);  // nobody sees a pose far out of view
  rt.AddSystem(parts_->audio.get());
  // Headless runs draw only when a screenshot asks: a test plays thousands of frames.
  if (!options_.headless) {
    rt.AddSystem(parts_->render.get());
    parts_->render->SetDrawnByLoop(true);  // a photo is kept from the frame's own draw
  }
  parts_->pacer = std::make_unique<engine::FramePacer>(60);
  rt.clock().targetFrameRate = 60;
  // The optional is tested, not the number, so --seed 0 is a seed like any other. Without one,
  // headless runs use 1 to be repeatable and windowed runs start from the time.
  engine::Random::InitState(options_.seed ? *options_.seed
                                          : (options_.headless ? 1ull : static_cast<unsigned long long>(time(nullptr))));
  engine::LocalClock::SetFixedNow(options_.now);
  rt.SetBuildList(kBuildList);
  // The registry is filled before the loader is made with it, and the loader is installed before
  // the first scene is asked for; loading depends on both.
  RegisterAllComponents(parts_->registry);
  parts_->identity = game::KeptIdentity;
  game::IdentityMigrations::Set(game::IdentityMigrations::Load(assets + "/saved/identity_migrations.json"));
  parts_->sounds = std::make_unique<engine::AudioLibrary>(SoundsDir());
  parts_->content = std::make_unique<engine::ContentLoader>(assets, parts_->registry);
  parts_->content->Provide(parts_->sounds.get());
  parts_->animators = std::make_unique<engine::AnimatorLibrary>(assets);
  engine::AddAnimationContent(*parts_->content, *parts_->animators);
  parts_->content->Install(rt);

  std::string first = options_.scene.empty() ? kBuildList[0] : options_.scene;
  if (!rt.LoadSceneNow(first)) {
    engine::Log::Error("cannot start: the scene \"", first, "\" did not load");
    return false;
  }
  return true;
}

// One turn of the main loop: events first, so the runtime's step sees the touches of this frame,
// then the time step, then the runtime.
void App::Frame() {
  engine::Platform& platform = parts_->platform;
  platform.PumpEvents();
  float dt = kHeadlessFrame;
  if (!options_.headless) {
    // Set anew in each windowed frame, so the sound returns when the window does; with --mute it
    // stays off throughout.
    parts_->audio->SetMuted(options_.mute || platform.minimised());
    dt = static_cast<float>(parts_->pacer->WaitForNextFrame());
  } else if (options_.paced) {
    // The measured time is dropped on purpose: pacing changes how fast frames go by, not what
    // happens in them.
    parts_->pacer->WaitForNextFrame();  // the frames still step 1/60 s of game time
  }
  parts_->runtime->Frame(dt);
}

// These three reach into members that Init makes, so a driver calls Start, and sees it succeed,
// before using them.
engine::Runtime& App::runtime() { return *parts_->runtime; }
engine::InputSystem& App::input() { return *parts_->input; }
engine::PrefStore* App::prefs() { return &parts_->players->store(); }
// Safe to call repeatedly: the system is made once and then returned. The test for animation is
// needed because a windowed Init calls this before the animation system exists.
engine::RenderSystem* App::Render() {
  // Asked for just before a draw out of the loop: a view put elsewhere since the last
  // step finds every animator it reached posed.
  if (parts_->animation) parts_->animation->PoseInView();
  if (parts_->render) return parts_->render.get();
  // A failure leaves render unset, so a later call tries to open the renderer again.
  if (!parts_->platform.OpenRenderer()) return nullptr;
  parts_->render = std::make_unique<engine::RenderSystem>(parts_->platform.renderer());
  parts_->render->AddScreenLayer(parts_->ui.get());
  return parts_->render.get();
}

// Two sources can end the game: the platform, such as a closed window, or the game itself through
// the runtime.
bool App::Stopping() const { return parts_->platform.quitRequested() || parts_->runtime->quitRequested(); }

// The test comes before each frame, not after the last. If the game quits in frame 3 of 3 this
// still returns true, and the next Advance with a frame to run returns false.
bool App::Advance(long frames) {
  for (long i = 0; i < frames; ++i) {
    if (Stopping()) return false;
    Frame();
  }
  return true;
}

int App::RunScript(const Script& script) {
  for (const ScriptCommand& c : script.commands) {
    if (c.line <= options_.scriptResumeLine) continue;
    switch (Play(c)) {
      case Step::Next: break;
      // A game that quits during a script is a normal end, so it gives 0; a failed command gives
      // 2.
      case Step::Stop: return 0;
      case Step::Fail: return 2;
    }
    if (restartRequested_) return 0;
  }
  return 0;
}

App::Step App::Play(const ScriptCommand& c) {
  engine::Runtime& rt = *parts_->runtime;
  // Logs the reason with the script's name and line. A driver that calls Play without a script
  // file gets the plain word "script" as the name.
  auto fail = [&](const std::string& why) {
    engine::Log::Error(options_.script.empty() ? "script" : options_.script, ": line ", c.line, ": ", why);
    return Step::Fail;
  };
  {
    switch (c.op) {
      case ScriptOp::Frames:
        if (!Advance(c.count)) return Step::Stop;
        break;
      case ScriptOp::Wait: {
        // Measured in game time, so a slowed clock makes the wait take more frames. The small
        // tolerance in the loop keeps a rounding error in the summed time from costing an extra
        // frame.
        double until = rt.clock().time + c.seconds;
        // With the game time stopped a wait would never end: it gives up after ten minutes of frames.
        for (long guard = 0; rt.clock().time + 1e-9 < until; ++guard) {
          if (guard > 36000) return fail("wait: game time does not advance (time scale 0?)");
          if (!Advance(1)) return Step::Stop;
        }
        break;
      }
      case ScriptOp::Reload:
        // No frame runs here, so a script adds some where the next command needs the scene to have
        // started.
        if (!rt.activeScene() || !rt.LoadSceneNow(rt.activeScene()->name())) return fail("reload failed");
        break;
      case ScriptOp::Restart:
        // Returns Next, not Stop: RunScript and other drivers look at the flag afterwards. With no
        // active scene the name stays empty and the new process picks its usual first scene.
        restartRequested_ = true;
        resumeLine_ = c.line;
        restartScene_ = rt.activeScene() ? rt.activeScene()->name() : "";
        return Step::Next;
      case ScriptOp::Back:
        parts_->input->BackKeyPressed();
        if (!Advance(1)) return Step::Stop;
        break;
      case ScriptOp::Screenshot:
        // Render comes first because a headless run may not have a render system until now; when
        // it gives null, the second half is not evaluated.
        if (!Render() || !parts_->render->SaveScreenshot(c.file)) return fail("screenshot failed");
        break;
      case ScriptOp::Photo:
        if (!game::PhotoController::Instance) return fail("photo: this scene has no camera button");
        if (!game::PhotoController::Instance->TakePhoto(true)) return fail("photo: none was taken");
        if (!Advance(1)) return Step::Stop;
        break;
      case ScriptOp::Dump:
        if (!WriteStateDump(c.file, rt, &parts_->players->store(), parts_->identity)) return fail("dump failed");
        break;
      case ScriptOp::Down:
      case ScriptOp::Tap: {
        engine::Vector3 world;
        engine::Vector2 at;
        std::string why;
        if (!ResolveTarget(rt, c.target, world, at, why)) return fail(why);
        // A tap lasts four frames: down for one and two more, then up and one frame for the
        // release. Down shares the start and stops after its first frame.
        int finger = c.op == ScriptOp::Tap ? kTapFinger : c.finger;
        parts_->input->FingerDown(finger, at);
        if (!Advance(1)) return Step::Stop;
        if (c.op == ScriptOp::Down) break;
        if (!Advance(2)) return Step::Stop;
        // Lifts at the point found at the start, even if the object has moved since, so the finger
        // itself never travels during a tap.
        parts_->input->FingerUp(finger, at);
        if (!Advance(1)) return Step::Stop;
        break;
      }
      case ScriptOp::Move: {
        if (!parts_->input->IsFingerDown(c.finger)) return fail("finger " + std::to_string(c.finger) + " is not down");
        engine::Vector3 world;
        engine::Vector2 to;
        std::string why;
        if (!ResolveTarget(rt, c.target, world, to, why)) return fail(why);
        // Start and goal are fixed before the first step; a target that moves meanwhile is not
        // followed.
        engine::Vector2 from = parts_->input->FingerPosition(c.finger);
        for (long i = 1; i <= c.count; ++i) {
          // Counts from 1, so the last step is exactly 1 and ends on the goal. From x 100 to 200
          // in 4 frames the finger passes 125, 150, 175 and 200.
          float f = static_cast<float>(static_cast<double>(i) / static_cast<double>(c.count));
          parts_->input->FingerMove(c.finger, engine::Vector2::Lerp(from, to, f));
          if (!Advance(1)) return Step::Stop;
        }
        break;
      }
      case ScriptOp::Hold:
        if (!parts_->input->IsFingerDown(c.finger)) return fail("finger " + std::to_string(c.finger) + " is not down");
        if (!Advance(c.count)) return Step::Stop;
        break;
      case ScriptOp::Up:
      case ScriptOp::Cancel:
        if (!parts_->input->IsFingerDown(c.finger)) return fail("finger " + std::to_string(c.finger) + " is not down");
        if (c.op == ScriptOp::Up) {
          engine::Vector2 at = parts_->input->FingerPosition(c.finger);
          // With a target the finger is moved there first, in the same frame as the release;
          // without one it lifts where it is.
          if (c.hasTarget) {
            engine::Vector3 world;
            std::string why;
            if (!ResolveTarget(rt, c.target, world, at, why)) return fail(why);
            parts_->input->FingerMove(c.finger, at);
          }
          parts_->input->FingerUp(c.finger, at);
        } else
          parts_->input->FingerCancel(c.finger);
        if (!Advance(1)) return Step::Stop;
        break;
      case ScriptOp::Camera: {
        float x = 0;
        // Either a given x or the x of a target in the world. The target's height is not used;
        // just cameraY changes the height.
        if (c.cameraX) {
          x = *c.cameraX;
        } else {
          engine::Vector3 world;
          engine::Vector2 screen;
          std::string why;
          if (!ResolveTarget(rt, c.target, world, screen, why)) return fail(why);
          x = world.x;
        }
        // The controller goes before the plain camera because it keeps limits of its own.
        if (game::CameraMovementController* cmc = game::CameraMovementController::Instance) {
          // Before its first frame the controller knows no limits, and its start would move the camera again.
          if (!cmc->hasStarted()) return fail("camera: the camera has not had its first frame yet (put \"frames 1\" first)");
          cmc->PlaceAt(x, c.cameraY);
        } else if (engine::Camera* cam = engine::Camera::main()) {
          // Depth is kept, and height too unless the command gives one.
          engine::Vector3 p = cam->gameObject()->position();
          cam->gameObject()->SetPosition({x, c.cameraY.value_or(p.y), p.z});
        } else {
          return fail("camera: there is no main camera");
        }
        break;
      }
    }
  }
  return Step::Next;
}

// Bad input ends with 2 and a failed start with 1. The checks come before Init, so a mistyped
// option neither touches the data folder nor opens a window.
int App::Run() {
  Script script;
  if (!options_.script.empty()) {
    std::string text, why;
    if (!engine::ReadTextFile(options_.script, text, why)) {
      engine::Log::Error("cannot read the script ", options_.script, ": ", why);
      return 2;
    }
    // The whole script is parsed up front, so a mistake in its last line is reported before the
    // game starts.
    script = ParseScript(text);
    if (!script.error.empty()) {
      engine::Log::Error(options_.script, ": ", script.error);
      return 2;
    }
  }
  if (!options_.scene.empty()) {
    // An empty registry will do, as this loader just lists scene names and is dropped again.
    engine::ComponentRegistry none;
    std::vector<std::string> scenes = engine::ContentLoader(AssetsDir(), none).SceneNames();
    if (std::find(scenes.begin(), scenes.end(), options_.scene) == scenes.end()) {
      std::string known;
      for (const std::string& name : scenes) known += (known.empty() ? "" : ", ") + name;
      engine::Log::Error("--scene: there is no scene \"", options_.scene, "\" (the scenes are: ", known, ")");
      return 2;
    }
  }
  if (!options_.headless) {
    if (std::string why = engine::NoDisplayReason(); !why.empty()) {
      engine::Log::Error("no display to open the window on (", why,
                         "): play it from a desktop session, or use --headless with --frames or --script");
      return 1;
    }
  }
  if (!Init()) return 1;

  int code = 0;
  if (!options_.script.empty()) code = RunScript(script);
  // Frames run after a script that went well. With a script and no --frames neither branch runs
  // and the game ends; after a restart request the next process does this part.
  if (code == 0 && !restartRequested_) {
    if (options_.frames) {
      Advance(*options_.frames);
    } else if (options_.script.empty()) {
      while (!Stopping()) Frame();
    }
  }
  // Also written after a failed script, to show where it got to. A failed dump turns 0 into 1 but
  // does not hide the script's 2.
  if (!options_.dumpState.empty() && !restartRequested_)
    if (!WriteStateDump(options_.dumpState, *parts_->runtime, &parts_->players->store(), parts_->identity) && code == 0)
      code = 1;
  return code;
}

void App::Shutdown() {
  // The scene goes first (its components may still save), then the store is flushed.
  if (parts_->runtime) {
    parts_->physics.reset();  // before the runtime, as the world asks
    parts_->animation.reset();  // likewise
    // Goes before the input system it was built on.
    parts_->sdlInput.reset();
    parts_->input.reset();  // before the runtime too
    // From here the components are gone. Tweens, sound and push are still there while they are
    // destroyed, and so is the store they may save to.
    parts_->runtime.reset();
    parts_->ui.reset();
    // The maker set by a headless Init captures this App, so it is cleared before the render
    // system goes and nothing can call back into it.
    engine::RenderSystem::SetMainMaker(nullptr);
    parts_->render.reset();
    game::PhotoController::Configure(nullptr, "");
    parts_->photos.reset();  // every photo taken is written before the screen closes
    parts_->audio.reset();
    parts_->tweens.reset();
    parts_->push.reset();
  }
  // The loader goes before the animators and sounds it was given.
  parts_->content.reset();
  parts_->animators.reset();
  parts_->sounds.reset();
  parts_->platform.Close();
  parts_->players.reset();  // unbinds, flushes and closes every player's store
  // Last, so that whatever the steps above log still reaches the file.
  engine::Log::SetFile("");
}

}  // namespace app
