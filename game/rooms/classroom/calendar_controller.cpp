/*
 * Shows a date on the wall calendar and moves it forward on taps. OnTouched picks a step by the
 * touched object's name, Show applies the year limit, and UpdateCalendarElements rewrites the
 * labels and the season picture from currentDateTime. NowRealDate, read in Awake, is the base for
 * the limit and the date returned to; currentDateTime is what is shown.
 */
#include "game/rooms/classroom/calendar_controller.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/text_label.h"
#include "game/frontend/sound_manager.h"
#include "game/helpers/extensions.h"

namespace game {
namespace {

constexpr int kYearsAhead = 5;

bool Has(const std::vector<int>& months, int month) { return std::find(months.begin(), months.end(), month) != months.end(); }

void Write(engine::TextLabel* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

CalendarController::CalendarController() : NowRealDate(engine::LocalClock::Today()) {}

void CalendarController::Awake() { NowRealDate = engine::LocalClock::Today(); }

void CalendarController::Start() {
  // A source set beforehand is kept; otherwise the one on this object is used.
  if (!audioSource) audioSource = gameObject()->GetComponent<engine::AudioSource>();
  SetCalendarParts();
}

void CalendarController::SetCalendarParts() {
  currentDateTime = engine::LocalClock::Today();
  UpdateCalendarElements();
}

void CalendarController::OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) {
  if (touch.phase != engine::TouchPhase::Ended) return;
  // Played before the name is checked, so a touch that turns no page sounds too.
  if (SoundManager::instance) SoundManager::instance->PlaySound(SoundNames::takvimsesi, audioSource, false);
  if (!touchedObject) return;
  const std::string& name = touchedObject->name;
  if (name == "CalendarRight") {
    AddOneDayAndUpdateCalendarValues();
  } else if (name == "CalendarLeft") {
    AddOneMonthAndUpdateCalendarValues();
  } else if (Contains(name, "Year")) {
    AddOneYearAndUpdateCalendarValues();
  } else {
    engine::Log::Debug("calendar: ", touchedObject->Path(), " turns no page");
  }
}

void CalendarController::AddOneDayAndUpdateCalendarValues() { Show(currentDateTime.AddDays(1)); }
void CalendarController::AddOneMonthAndUpdateCalendarValues() { Show(currentDateTime.AddMonths(1)); }
void CalendarController::AddOneYearAndUpdateCalendarValues() { Show(currentDateTime.AddYears(1)); }

void CalendarController::Show(engine::LocalDate next) {
  // Past the limit the calendar wraps to the real date. With a real year of 2024, all of 2029 can
  // be shown, and a step into 2030 returns to NowRealDate.
  currentDateTime = next.year > NowRealDate.year + kYearsAhead ? NowRealDate : next;
  UpdateCalendarElements();
}

void CalendarController::UpdateCalendarElements() {
  const int day = currentDateTime.day;
  // Splits the day over two cards: 27 gives 7 and 2, 30 gives 0 and 3, and 9 gives 9 with a 0 in
  // the tens.
  currentDayOneNumber = day > 9 ? day % 10 : day;
  currentDayDecimalNumber = day > 9 ? day / 10 : 0;
  if (dayOneNumberText) Extensions::WriteInt(*dayOneNumberText, currentDayOneNumber);
  if (dayDecimalNumberText) Extensions::WriteInt(*dayDecimalNumberText, currentDayDecimalNumber);
  Write(weekdayText, currentDateTime.Format("EEEE", culture));
  Write(monthText, currentDateTime.Format("MMMM", culture));
  if (yearText) Extensions::WriteInt(*yearText, currentDateTime.year);
  SetSeasonObject(currentDateTime.month);
}

void CalendarController::SetSeasonObject(int monthNumber) {
  int season = 0;
  // The lists are tested in turn without else, so a month found in two lists takes the later
  // season. A month in none leaves 0 and the picture stays.
  if (Has(Winter, monthNumber)) season = 1;
  if (Has(Spring, monthNumber)) season = 2;
  if (Has(Summer, monthNumber)) season = 3;
  if (Has(Autumn, monthNumber)) season = 4;
  if (!seasonParent || season == 0) return;
  const std::string name = std::to_string(season);
  for (int i = 0; i < seasonParent->childCount(); ++i) {
    engine::SceneObject* picture = seasonParent->GetChild(i);
    if (picture->name == name) {
      // Reordering changes the children being walked, so the loop ends here. For month 12 the
      // season is 1 and the child named "1" moves last.
      picture->SetAsLastSibling();
      return;
    }
  }
  engine::Log::Warning("calendar: ", seasonParent->Path(), " has no season picture \"", name, "\"");
}

}  // namespace game
