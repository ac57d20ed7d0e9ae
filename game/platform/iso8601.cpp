/*
 * Converts between DateTime ticks and the Unix milliseconds that the engine's ISO 8601 code works
 * with. Both writers move to UTC first, and Parse returns UTC.
 */
#include "game/platform/iso8601.h"

#include <chrono>

#include "engine/core/iso8601.h"

namespace game {

namespace {
constexpr std::int64_t kTicksPerMillisecond = 10'000;
// The integer division drops fractions of a millisecond: 12,345 ticks after the epoch give 1.
std::int64_t UnixMillis(const DateTime& utc) { return (utc.Ticks() - DateTime::UnixEpochTicks) / kTicksPerMillisecond; }
}  // namespace

std::string Iso8601::Utc(const DateTime& moment) {
  return engine::Iso8601::Format(UnixMillis(moment.ToUniversalTime()), 0, true);
}

std::string Iso8601::WithOffset(const DateTime& moment) {
  const DateTime utc = moment.ToUniversalTime();
  // The offset is looked up for this very moment, in minutes: +01:00 is 60.
  const int offset =
      moment.Kind() == DateTimeKind::Utc
          ? 0
          : static_cast<int>(
                std::chrono::duration_cast<std::chrono::minutes>(DateTime::LocalOffsetAtUtc(utc.Ticks())).count());
  return engine::Iso8601::Format(UnixMillis(utc), offset, false, moment.Kind() == DateTimeKind::Utc);
}

std::optional<DateTime> Iso8601::Parse(std::string_view text) {
  const std::optional<std::int64_t> millis = engine::Iso8601::ParseMillis(text);
  if (!millis) return std::nullopt;
  const std::int64_t ticks = DateTime::UnixEpochTicks + *millis * kTicksPerMillisecond;
  // DateTime cannot hold ticks outside this range.
  if (ticks < 0 || ticks > DateTime::MaxTicks) return std::nullopt;
  return DateTime(ticks, DateTimeKind::Utc);
}

}  // namespace game
