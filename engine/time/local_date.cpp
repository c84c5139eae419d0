/*
 * Date arithmetic, validation and formatting each build a short-lived ICU calendar through
 * CalendarAt, set to the date and read back in UTC. ICU failures surface as results: a date that
 * cannot be moved comes back as it was, validation says false and formatting gives an empty
 * string. The clock reads the device's local time unless FixedNow holds a value, and its parser
 * checks the text by position before asking that calendar whether the day exists.
 */
#include "engine/time/local_date.h"

#include <charconv>
#include <ctime>
#include <memory>

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "engine/core/log.h"

namespace engine {
namespace {

std::optional<LocalDateTime>& FixedNow() {
  static std::optional<LocalDateTime> fixed;
  return fixed;
}

// A Gregorian calendar on that date at noon in UTC: no daylight-saving step can move the day.
std::unique_ptr<icu::GregorianCalendar> CalendarAt(const LocalDate& d) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), status);
  if (U_FAILURE(status)) {
    Log::Error("ICU calendar unavailable: ", u_errorName(status));
    return nullptr;
  }
  // Strict mode makes ICU report an impossible date as an error; a lenient calendar would roll 30
  // February over into March.
  cal->setLenient(false);
  cal->clear();
  // ICU counts months from 0, so March (3) goes in as 2 and DateOf adds the 1 back. Nothing is
  // validated until the time is computed.
  cal->set(d.year, d.month - 1, d.day, 12, 0, 0);
  return cal;
}

LocalDate DateOf(const icu::Calendar& cal, const LocalDate& fallback) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU calls do nothing once status holds a failure, so one check after the three reads is
  // enough.
  LocalDate out{cal.get(UCAL_YEAR, status), cal.get(UCAL_MONTH, status) + 1, cal.get(UCAL_DATE, status)};
  if (U_FAILURE(status)) return fallback;
  return out;
}

// A negative amount moves back. 29 February 2024 plus one year gives 28 February 2025.
LocalDate Add(const LocalDate& d, UCalendarDateFields field, int amount) {
  auto cal = CalendarAt(d);
  if (!cal) return d;
  UErrorCode status = U_ZERO_ERROR;
  cal->add(field, amount, status);  // ICU pins the day to the end of a shorter month
  if (U_FAILURE(status)) {
    Log::Warning("date ", d.year, "-", d.month, "-", d.day, " cannot be moved: ", u_errorName(status));
    return d;
  }
  return DateOf(*cal, d);
}

bool ReadInt(std::string_view text, size_t at, size_t width, int& out) {
  if (at + width > text.size()) return false;
  const char* first = text.data() + at;
  // On its own, from_chars would accept a minus sign, or read "1a" as 1 and still report success.
  for (size_t i = 0; i < width; ++i)
    if (first[i] < '0' || first[i] > '9') return false;
  return std::from_chars(first, first + width, out).ec == std::errc{};
}

}  // namespace

LocalDate LocalDate::AddDays(int days) const { return Add(*this, UCAL_DATE, days); }
LocalDate LocalDate::AddMonths(int months) const { return Add(*this, UCAL_MONTH, months); }
LocalDate LocalDate::AddYears(int years) const { return Add(*this, UCAL_YEAR, years); }

bool LocalDate::IsValid() const {
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  auto cal = CalendarAt(*this);
  if (!cal) return false;
  UErrorCode status = U_ZERO_ERROR;
  cal->getTime(status);  // a strict calendar refuses 30 February here
  return U_SUCCESS(status);
}

std::string LocalDate::Format(std::string_view pattern, std::string_view locale) const {
  auto cal = CalendarAt(*this);
  if (!cal) return {};
  UErrorCode status = U_ZERO_ERROR;
  // A string_view need not end in a NUL, so it is copied to get a C string.
  const icu::Locale loc(std::string(locale).c_str());
  icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
                               loc, status);
  if (U_FAILURE(status)) {
    Log::Error("ICU cannot format dates in ", locale, ": ", u_errorName(status));
    return {};
  }
  // Must match the calendar's zone: in UTC+13 its noon would print as 01:00 on the next day.
  format.setTimeZone(*icu::TimeZone::getGMT());
  const UDate when = cal->getTime(status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString text;
  format.format(when, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

LocalDateTime LocalClock::Now() {
  if (FixedNow()) return *FixedNow();
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

LocalDate LocalClock::Today() {
  const LocalDateTime now = Now();
  return {now.year, now.month, now.day};
}

void LocalClock::SetFixedNow(std::optional<LocalDateTime> now) { FixedNow() = now; }

std::optional<LocalDateTime> LocalClock::Parse(std::string_view text) {
  LocalDateTime t;
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  if (!ReadInt(text, 0, 4, t.year) || !ReadInt(text, 5, 2, t.month) || !ReadInt(text, 8, 2, t.day)) return std::nullopt;
  if (text.size() > 10) {
    // 16 characters end after the minutes and 19 after the seconds. Testing the length first keeps
    // the fixed indexes in bounds; without seconds, t.second stays 0.
    if ((text.size() != 16 && text.size() != 19) || text[10] != 'T' || text[13] != ':') return std::nullopt;
    if (!ReadInt(text, 11, 2, t.hour) || !ReadInt(text, 14, 2, t.minute)) return std::nullopt;
    if (text.size() == 19 && (text[16] != ':' || !ReadInt(text, 17, 2, t.second))) return std::nullopt;
  }
  // ReadInt takes digits only, so the time needs no lower bounds.
  if (t.year < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  if (!LocalDate{t.year, t.month, t.day}.IsValid()) return std::nullopt;
  return t;
}

}  // namespace engine
