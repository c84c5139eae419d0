#pragma once
// The device's local date and time, and calendar arithmetic and names through ICU.
//
// Every reader of "now" goes through LocalClock, so a test or a scripted run can fix
// it (`--now`) and the clock and calendar then show the same thing on every machine.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date and time of day (Gregorian, no time zone).
struct LocalDateTime {
  int year = 2000, month = 1, day = 1;  // month 1 to 12, day 1 to 31
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// A calendar date without a time of day.
struct LocalDate {
  int year = 2000, month = 1, day = 1;
  bool operator==(const LocalDate&) const = default;

  // Adding months or years keeps the day number, cut back to the last day of a
  // shorter month (31 January + 1 month = the last day of February).
  LocalDate AddDays(int days) const;
  LocalDate AddMonths(int months) const;
  LocalDate AddYears(int years) const;
  // The date formatted with an ICU pattern ("EEEE" weekday, "MMMM" month) in a
  // locale ("tr_TR"); empty when ICU cannot format it.
  std::string Format(std::string_view pattern, std::string_view locale) const;
  // False for dates that do not exist (30 February, month 13).
  bool IsValid() const;
};

class LocalClock {
 public:
  // The fixed now when one is set, else the device's local time.
  static LocalDateTime Now();
  // Today's date, from Now().
  static LocalDate Today();
  // Fixes what Now() answers; nullopt goes back to the device's clock.
  static void SetFixedNow(std::optional<LocalDateTime> now);
  // "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed
  // or not a real date or time.
  static std::optional<LocalDateTime> Parse(std::string_view text);
};

}  // namespace engine
