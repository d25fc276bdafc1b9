/*
 * Converts between tick counts, calendar dates and their text forms. The two day-count functions
 * are inverses for valid dates, and the rest leans on them: a date becomes ticks through
 * DaysFromCivil, ticks become a date through CivilFromDays, and date parsing runs both to test a
 * date. Both parsers write their result only on success.
 */
#include "platform/time.h"

#include <cmath>
#include <cstdio>

namespace engine {

TimeSpan TimeSpan::FromSeconds(double seconds) {
  // Rounds to the nearest tick, since a product just below a whole number would lose a tick if
  // truncated.
  return TimeSpan(static_cast<int64_t>(std::llround(seconds * static_cast<double>(TicksPerSecond))));
}

// Howard Hinnant's days-from-civil, shifted to the .NET epoch.
int64_t DaysFromCivil(int year, int month, int day) {
  // Years are counted from March, so that a leap day falls at the year's end: 2000-03-01 has mp 0,
  // doy 0 and doe 0 in era 5, which gives day 11017 from 1970 and 730179 from 0001.
  int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysSince1970 = era * 146097 + doe - 719468;
  return daysSince1970 + 719162;  // 0001-01-01 .. 1970-01-01
}

LocalDate CivilFromDays(int64_t days) {
  int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365: the era's last day, doe 146096, gives 145999 /
  // 365 = 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  return LocalDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

std::string LocalDate::ToString() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

bool LocalDate::Parse(const std::string& text, LocalDate& out) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // A character after the day makes a fourth conversion, so trailing text fails.
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return false;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
  // The round trip rejects days the month lacks: 2023-02-30 comes back as 2023-03-02.
  if (CivilFromDays(DaysFromCivil(y, m, d)) != LocalDate{y, m, d}) return false;
  out = LocalDate{y, m, d};
  return true;
}

DateTime DateTime::FromDate(LocalDate date, DateTimeKind kind) {
  return DateTime(DaysFromCivil(date.year, date.month, date.day) * TimeSpan::TicksPerDay, kind);
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms, DateTimeKind kind) {
  return DateTime(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, kind);
}

LocalDate DateTime::Date() const {
  return CivilFromDays(ticks_ / TimeSpan::TicksPerDay);
}

std::string DateTime::ToString() const {
  const LocalDate date = Date();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%s", date.year, date.month, date.day,
                Hour(), Minute(), Second(), kind_ == DateTimeKind::Utc ? "Z" : "");
  return buffer;
}

bool DateTime::Parse(const std::string& text, DateTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char zone[4] = {0};
  const int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%1s", &y, &mo, &d, &h, &mi, &s, zone);
  LocalDate date;
  char dateText[16];
  std::snprintf(dateText, sizeof dateText, "%04d-%02d-%02d", y, mo, d);
  if (n < 3 || !LocalDate::Parse(dateText, date)) return false;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  // A bare date counts as UTC even without a Z.
  const bool utc = zone[0] == 'Z' || n == 3;
  out = FromDate(date, utc ? DateTimeKind::Utc : DateTimeKind::Unspecified) +
        TimeSpan(h * TimeSpan::TicksPerHour + mi * TimeSpan::TicksPerMinute + s * TimeSpan::TicksPerSecond);
  return true;
}

}  // namespace engine
