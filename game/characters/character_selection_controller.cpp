/*
 * Brings a bus into view and sends it away again at the press of one button, as a chain of tweens
 * in which each completion starts the next step. Coming in, the view slides first and the bus
 * drives after; going out, the order is reversed. The button is disabled for the whole chain and
 * isBusOnScreen changes only at its end, so a press always finds the bus at one end of its trip.
 * It also moves the seat container between parents, listing it as a layer of a section, and resets
 * the scale of seated characters.
 */
#include "game/characters/character_selection_controller.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "game/characters/school_bus_behaviour.h"
#include "game/frontend/tutorial_controller.h"
#include "game/frontend/ui_button_behaviour.h"
#include "game/helpers/constants.h"
#include "game/world/section_controller.h"

namespace game {

namespace {
constexpr float kCameraZ = -10;
constexpr float kBusShownX = -13;  // local x of the bus once it has driven in
constexpr float kBusAwayX = 60;    // and where it drives to, out of view
}  // namespace

// The latest instance to awake wins, even while an earlier one still exists.
void CharacterSelectionController::Awake() {
  if (Instance && Instance != this)
    engine::Log::Warning("a second character selection controller \"", gameObject()->Path(), "\" takes the place of \"",
                         Instance->gameObject()->Path(), "\"");
  Instance = this;
}

void CharacterSelectionController::OnDestroy() {
  // An instance that has been replaced must not clear the pointer to its successor.
  if (Instance == this) Instance = nullptr;
}

void CharacterSelectionController::Start() {
  // Taken before any drive, since the trip out ends by putting the bus back here.
  if (schoolBus) busDefaultPosition = schoolBus->localPosition();
  mainCamera = engine::Camera::main();
  if (UIButtonBehaviour* button = Button()) {
    button->OnClicked = [this] {
      if (isBusOnScreen)
        MoveBusToOutOfScreen();
      else
        MoveBusIntoScreen();
    };
  }
}

// Looked up on each call, so a missing button logs a warning every time and callers must accept
// null.
UIButtonBehaviour* CharacterSelectionController::Button() const {
  auto* button = characterSelectionButton ? characterSelectionButton->GetComponent<UIButtonBehaviour>() : nullptr;
  if (!button) engine::Log::Warning("the character selection controller has no button (a UIButtonBehaviour)");
  return button;
}

void CharacterSelectionController::SetButtonEnabled(bool enabled) const {
  if (UIButtonBehaviour* button = Button()) button->isButtonEnabled = enabled;
}

void CharacterSelectionController::StopBusPush() const {
  // A fling still running would fight the drive for the bus's x.
  if (auto* bus = schoolBus ? schoolBus->GetComponent<SchoolBusBehaviour>() : nullptr) bus->StopMovement();
}

// The checks come before the button is disabled; returning after that would leave it disabled with
// no tween to enable it again.
void CharacterSelectionController::MoveBusIntoScreen() {
  if (!schoolBus || !mainCamera) {
    engine::Log::Warning("the bus cannot come: ", schoolBus ? "no camera" : "no bus", " is set");
    return;
  }
  SetButtonEnabled(false);
  engine::SceneObject* cam = mainCamera->gameObject();
  // The camera and this object move in opposite directions: with swipeAmount_Y at 10, the camera
  // goes to local y -10 and this object to 10. The camera keeps its x.
  engine::Tweens::LocalMove(cam, {cam->localPosition().x, -swipeAmount_Y, kCameraZ}, swipeTimeToComplete)
      .SetEase(engine::Ease::OutBack)
      .SetOwner(this);
  engine::Tweens::LocalMove(gameObject(), {0, swipeAmount_Y, 1}, swipeTimeToComplete)
      .SetEase(engine::Ease::OutBack)
      .SetOwner(this)
      .OnComplete([this] {
        if (TutorialController::IsTutorialNotDone() && TutorialController::Instance)
          TutorialController::Instance->SetStateTutorialSecondAnim(true);
        // One and a half times the slide: a swipeTimeToComplete of 0.5 gives a drive of 0.75 s, so
        // the whole arrival takes 1.25 s.
        const float drive = swipeTimeToComplete * 3 * 0.5f;
        StopBusPush();
        TurnFrontWheelsForDrive(drive, engine::Ease::OutCubic);
        engine::Tweens::LocalMoveX(schoolBus, kBusShownX, drive)
            .SetEase(engine::Ease::OutCubic)
            .SetOwner(this)
            .OnComplete([this] {
              // Set only once the bus has stopped, so the next press sends it away.
              isBusOnScreen = true;
              if (UIButtonBehaviour* button = Button()) button->SetButtonSprite(false);
              SetButtonEnabled(true);
            });
      });
}

// The bus leaves while the camera is still on it; only when the drive completes do the camera and
// this object slide back to local y 0.
void CharacterSelectionController::MoveBusToOutOfScreen() {
  if (!schoolBus || !mainCamera) {
    engine::Log::Warning("the bus cannot go: ", schoolBus ? "no camera" : "no bus", " is set");
    return;
  }
  SetButtonEnabled(false);
  const float drive = swipeTimeToComplete * 3 * 0.5f;
  StopBusPush();
  TurnFrontWheelsForDrive(drive, engine::Ease::InCubic);
  engine::Tweens::LocalMoveX(schoolBus, kBusAwayX, drive)
      .SetEase(engine::Ease::InCubic)
      .SetOwner(this)
      .OnComplete([this] {
        engine::SceneObject* cam = mainCamera->gameObject();
        engine::Tweens::LocalMove(cam, {cam->localPosition().x, 0, kCameraZ}, swipeTimeToComplete)
            .SetEase(engine::Ease::InBack)
            .SetOwner(this);
        engine::Tweens::LocalMove(gameObject(), {0, 0, 1}, swipeTimeToComplete)
            .SetEase(engine::Ease::InBack)
            .SetOwner(this)
            .OnComplete([this] {
              isBusOnScreen = false;
              if (UIButtonBehaviour* button = Button()) button->SetButtonSprite(true);
              SetButtonEnabled(true);
              // The drive left the bus at kBusAwayX; back at its starting place, it makes the next
              // drive in from the same side and distance as the first.
              schoolBus->SetLocalPosition(busDefaultPosition);
            });
      });
}

void CharacterSelectionController::TurnFrontWheelsForDrive(float seconds, engine::Ease ease) {
  // Two whole turns the short way round are no turn at all: the front wheels end as
  // they were, as the drive has always had them.
  if (frontWheels)
    engine::Tweens::LocalRotate(frontWheels, {0, 0, -720}, seconds, engine::RotateMode::Shortest)
        .SetRelative()
        .SetEase(ease)
        .SetOwner(this);
}

// Turns both wheel objects by 5 degrees per call times the multiplier, so -2 turns them by -10. No
// time step is applied: the speed depends on how often it is called.
void CharacterSelectionController::RotateWheels(float directionMultiplier) {
  for (engine::SceneObject* wheels : {backWheels, frontWheels}) {
    if (!wheels) continue;
    engine::Vector3 e = wheels->localEulerAngles();
    e.z += 5 * directionMultiplier;
    wheels->SetLocalEulerAngles(e);
  }
}

void CharacterSelectionController::SetSeatContainerParentToSaveProcess(engine::SceneObject* newParent) {
  if (!busSeatContainer || !newParent) {
    engine::Log::Warning("the bus seat container cannot move: ", busSeatContainer ? "no new parent" : "no seat container",
                         " is set");
    return;
  }
  busSeatContainer->SetParent(newParent, true);
  // A parent without the section tag just receives the container; no layer list changes.
  if (!newParent->CompareTag(Constants::TAG_SECTION)) return;
  auto* section = newParent->GetComponent<SectionController>();
  if (!section) {
    engine::Log::Warning("section \"", newParent->Path(), "\" has no SectionController; the bus seats are not saved");
    return;
  }
  // A reference, so the push below changes the section's own list.
  auto& layers = section->sectionLayersList;
  // Once per scene: a second call must not make the seats a layer twice.
  if (std::find(layers.begin(), layers.end(), busSeatContainer) == layers.end()) layers.push_back(busSeatContainer);
}

// Only a seat's first child is scaled, taken to be its passenger; empty seats are skipped.
void CharacterSelectionController::SetAllCharacterScaleSettlesOnSeat() {
  if (!busSeatContainer) return;
  for (const auto& seat : busSeatContainer->children())
    if (seat->childCount() > 0) seat->GetChild(0)->SetLocalScale(Constants::CHARACTER_INTO_BUS_SCALE);
}

}  // namespace game
