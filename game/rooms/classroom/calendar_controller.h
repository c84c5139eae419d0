#pragma once
// The classroom's wall calendar: today's date in Turkish (two day cards, the weekday,
// the month, the year and a season picture). A tap on "CalendarRight" shows the next
// day, on "CalendarLeft" the next month, on an area named with "Year" the next year;
// it never goes back and never runs more than five years past the real year.

#include <string>
#include <vector>

#include "engine/time/local_date.h"
#include "game/touch/on_touch_listener.h"

namespace engine {
class AudioSource;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace game {

class CalendarController : public OnTouchListenerBase<CalendarController> {
 public:
  static constexpr const char* kTypeName = "CalendarController";

  std::vector<int> Winter{12, 1, 2};
  std::vector<int> Spring{3, 4, 5};
  std::vector<int> Summer{6, 7, 8};
  std::vector<int> Autumn{9, 10, 11};
  engine::TextLabel* dayOneNumberText = nullptr;      // ones digit of the day
  engine::TextLabel* dayDecimalNumberText = nullptr;  // tens digit of the day
  engine::TextLabel* weekdayText = nullptr;
  engine::TextLabel* monthText = nullptr;
  engine::TextLabel* yearText = nullptr;
  engine::SceneObject* seasonParent = nullptr;  // the pictures "1" to "4"; the last child shows
  engine::LocalDate currentDateTime;
  int currentDayOneNumber = 0;
  int currentDayDecimalNumber = 0;
  std::string culture = "tr_TR";  // the names of days and months
  engine::LocalDate NowRealDate;
  engine::AudioSource* audioSource = nullptr;

  CalendarController();

  // Today again: a copy made later than the template may be a day on.
  void Awake() override;
  void Start() override;
  // An ended touch turns a page (with its sound); other phases do nothing.
  void OnTouched(const engine::Touch& touch, engine::SceneObject* touchedObject) override;

  void SetCalendarParts();
  void UpdateCalendarElements();
  void AddOneDayAndUpdateCalendarValues();
  void AddOneMonthAndUpdateCalendarValues();
  void AddOneYearAndUpdateCalendarValues();
  // Puts the picture of the month's season last among its siblings, where it is seen.
  void SetSeasonObject(int monthNumber);

 private:
  void Show(engine::LocalDate next);
};

}  // namespace game
