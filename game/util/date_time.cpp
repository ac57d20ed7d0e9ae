/*
 * Converts between calendar fields, clock readings and counts of 100 ns ticks from year 1. Now and
 * UtcNow share one replaceable, process-wide clock, and conversions between local and UTC ask the
 * C library for the offset at the instant concerned. ToBinary and FromBinary pack ticks and kind
 * into 64 bits; a local time travels as UTC and is read back with the reading device's offset.
 */
#include "game/util/date_time.h"

#include <fmt/format.h>

#include <ctime>

namespace game {

namespace {

// The low 62 bits. MaxTicks is below 2^62, so a valid tick count leaves the top two bits free for
// the kind.
constexpr std::int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFF;
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000;
constexpr std::uint64_t kLocalMask = 0x8000'0000'0000'0000ull;
constexpr std::uint64_t kUtcMask = 0x4000'0000'0000'0000ull;

std::function<std::int64_t()>& Clock() {
  static std::function<std::int64_t()> clock;
  return clock;
}

std::int64_t SystemUtcTicks() {
  using namespace std::chrono;
  const auto since = duration_cast<TimeSpan>(system_clock::now().time_since_epoch());
  return DateTime::UnixEpochTicks + since.count();
}

// Days since 1 January of year 1 for a proleptic Gregorian date (after H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, which puts the leap day last; January and February belong to the year
  // before. Thus 1 January 1970 has year 1969, era 4, yoe 369, doy 306 and doe 135080, and the
  // result is 719162.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468 + 719162;  // 719162: days 0001-01-01..1970-01-01
}

void CivilFromDays(std::int64_t days, int& y, unsigned& m, unsigned& d) {
  const std::int64_t z = days - 719162 + 719468;
  // Subtracting 146096 first makes the truncating division round down for negative day numbers; an
  // era is 400 years, or 146097 days.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Rounds towards negative infinity, so one tick before 1970 falls in second -1, not second 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // The time fields are simply summed, so an hour of 25 carries into the next day.
  return DateTime((days * 86'400 + hour * 3'600 + minute * 60 + second) * TicksPerSecond, kind);
}

DateTime DateTime::UtcNow() {
  const auto& clock = Clock();
  return DateTime(clock ? clock() : SystemUtcTicks(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
  // Built on UtcNow, so a clock set through SetUtcClock drives local time as well.
  const DateTime utc = UtcNow();
  return DateTime(utc.ticks_ + LocalOffsetAtUtc(utc.ticks_).count(), DateTimeKind::Local);
}

void DateTime::SetUtcClock(std::function<std::int64_t()> clock) { Clock() = std::move(clock); }

TimeSpan DateTime::LocalOffsetAtUtc(std::int64_t utcTicks) {
  const std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcTicks - UnixEpochTicks, TicksPerSecond));
  std::tm tm{};
  // When the C library cannot convert the instant, local time is taken to equal UTC.
  if (!::localtime_r(&seconds, &tm)) return TimeSpan(0);
  return TimeSpan(static_cast<std::int64_t>(tm.tm_gmtoff) * TicksPerSecond);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset belongs to the instant; two rounds settle it near a daylight-saving change.
  std::int64_t utc = ticks_ - LocalOffsetAtUtc(ticks_).count();
  // Suppose the offset goes from +1 h to +2 h at 01:00 UTC. Local 01:30 is first looked up as
  // 01:30 UTC, giving +2 h and 23:30; the offset there is +1 h, which gives the right 00:30.
  utc = ticks_ - LocalOffsetAtUtc(utc).count();
  return DateTime(utc, DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(ticks_ + LocalOffsetAtUtc(ticks_).count(), DateTimeKind::Local);
}

std::int64_t DateTime::ToBinary() const {
  if (kind_ == DateTimeKind::Local) {
    std::int64_t utc = ToUniversalTime().ticks_;
    // Local 00:30 on the first day at +1 h is 30 minutes before tick 0. Adding 2^62 keeps the top
    // bits clear for the kind, and FromBinary subtracts it again.
    if (utc < 0) utc += kTicksCeiling;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | kLocalMask);
  }
  const std::uint64_t kindBits = kind_ == DateTimeKind::Utc ? kUtcMask : 0;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks_) | kindBits);
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t data) {
  const std::uint64_t bits = static_cast<std::uint64_t>(data);
  std::int64_t ticks = data & kTicksMask;
  if (bits & kLocalMask) {
    // A local time near year 1 may have been stored as negative UTC ticks, wrapped.
    if (ticks > kTicksCeiling - TicksPerDay) ticks -= kTicksCeiling;
    // The offset is looked up at an instant within the supported range, even when the stored ticks
    // lie outside it.
    const std::int64_t clamped = ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks);
    ticks += LocalOffsetAtUtc(clamped).count();
    if (ticks < 0) ticks += TicksPerDay;
    if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, DateTimeKind::Local);
  }
  if (ticks > MaxTicks) return std::nullopt;
  return DateTime(ticks, (bits & kUtcMask) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

std::string DateTime::ToString() const {
  const std::int64_t days = FloorDiv(ticks_, TicksPerDay);
  // Whole seconds only; the fraction is dropped. For example, 37800 seconds print as 10:30:00.
  const std::int64_t secondsOfDay = (ticks_ - days * TicksPerDay) / TicksPerSecond;
  int y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, secondsOfDay / 3600, secondsOfDay / 60 % 60,
                     secondsOfDay % 60);
}

}  // namespace game
