/*
 * Holds spans and moments as plain 64-bit tick counts, so adding, subtracting and comparing are
 * integer operations. A DateTime is broken down on demand: its time of day comes from remainders
 * of the ticks, its date from the day count through CivilFromDays. LocalDate is the year, month
 * and day form, and DaysFromCivil leads back from it. Nothing here converts between time zones;
 * the kind is a label carried along.
 */
#pragma once
// Calendar time as the game stores it: .NET-style ticks (100 ns since 0001-01-01) with a
// kind, so that the save files carry the very values BinaryFormatter would.
#include <compare>
#include <cstdint>
#include <string>

namespace engine {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static TimeSpan FromSeconds(double seconds);
  static constexpr TimeSpan FromDays(int64_t days) { return TimeSpan(days * TicksPerDay); }
  static constexpr TimeSpan FromHours(int64_t hours) { return TimeSpan(hours * TicksPerHour); }
  static constexpr TimeSpan FromMinutes(int64_t minutes) { return TimeSpan(minutes * TicksPerMinute); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Components of the span as .NET gives them: truncated toward zero, 0-23 hours and so on.
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  // Division and remainder both truncate toward zero, so the parts of a negative span are negative
  // or zero: -90 minutes gives Hours() -1 and Minutes() -30.
  constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  constexpr int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
  // The Total functions give the whole span in one unit, fraction included: 90 minutes is 1.5
  // TotalHours().
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }

  constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(ticks_ + other.ticks_); }
  constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(ticks_ - other.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

// The numbers are those of .NET's DateTimeKind, so they must not be reordered.
enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A plain date with no check of its own; Parse is what rejects impossible ones. The default
// comparison goes member by member in declaration order, so year, month and day must stay in this
// order for dates to sort by time.
struct LocalDate {
  int year = 1;
  int month = 1;
  int day = 1;
  auto operator<=>(const LocalDate&) const = default;
  std::string ToString() const;  // YYYY-MM-DD
  static bool Parse(const std::string& text, LocalDate& out);
};

class DateTime {
 public:
  // The last tick before year 10000: 3,652,059 days of 864,000,000,000 ticks, less one.
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999
  // Ticks of 1970-01-01, for conversions from the system clock.
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  static DateTime FromDate(LocalDate date, DateTimeKind kind);
  static DateTime FromUnixMilliseconds(int64_t ms, DateTimeKind kind = DateTimeKind::Utc);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  LocalDate Date() const;
  // The remainder drops the whole days: 49 hours after tick 0 gives hour 1.
  int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }

  // Arithmetic keeps the kind, as .NET does.
  DateTime operator+(TimeSpan span) const { return DateTime(ticks_ + span.Ticks(), kind_); }
  DateTime operator-(TimeSpan span) const { return DateTime(ticks_ - span.Ticks(), kind_); }
  // Subtracts raw ticks, so the kinds are ignored and the result is negative when other is later.
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  // .NET compares ticks only, whatever the kind.
  bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
  auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }
  // Stricter than ==, which calls a Utc and an Unspecified time with equal ticks the same.
  bool SameInstantAndKind(const DateTime& other) const {
    return ticks_ == other.ticks_ && kind_ == other.kind_;
  }

  std::string ToString() const;  // ISO 8601, for logs and the records tool's messages
  static bool Parse(const std::string& text, DateTime& out);  // "YYYY-MM-DD[THH:MM[:SS]][Z]"

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Days from 0001-01-01 for a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int year, int month, int day);
// Day 0 is 0001-01-01 and day 719162 is 1970-01-01.
LocalDate CivilFromDays(int64_t days);

}  // namespace engine
