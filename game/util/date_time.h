#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace game {

// A length of time in ticks of 100 ns.
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A calendar moment: ticks of 100 ns since 00:00 of 1 January of year 1 (proleptic Gregorian), and
// whether it is a UTC time, a local wall-clock time or unspecified. Local times convert with the
// device's UTC offset for that instant (time-zone rules of the C library, so TZ applies).
class DateTime {
 public:
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerDay = TicksPerSecond * 86'400;
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 31 Dec 9999, 23:59:59.9999999
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;  // the smallest date-time: tick 0, unspecified
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}
  // Year 1..9999; out-of-range fields are not checked beyond what the tick count can hold.
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime Now();     // local
  static DateTime UtcNow();  // UTC

  std::int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }

  // An unspecified time counts as local for ToUniversalTime and as UTC for ToLocalTime.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  // The 64-bit form: low 62 bits ticks, top bits the kind (bit 62 UTC, bit 63 local); a local time
  // is stored as the ticks of the same instant in UTC.
  std::int64_t ToBinary() const;
  // nullopt when the value holds no valid date-time.
  static std::optional<DateTime> FromBinary(std::int64_t data);

  // "2020-01-01 03:00:00" (for messages).
  std::string ToString() const;

  // The offset of local time from UTC at the given UTC instant.
  static TimeSpan LocalOffsetAtUtc(std::int64_t utcTicks);

  // Replaces the clock (UTC ticks) for tests of elapsed real time; an empty function restores the
  // system clock.
  static void SetUtcClock(std::function<std::int64_t()> clock);

  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.ticks_ - b.ticks_); }
  friend DateTime operator+(const DateTime& a, TimeSpan d) { return DateTime(a.ticks_ + d.count(), a.kind_); }
  // Compared by ticks alone, whatever the kinds.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

 private:
  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace game
