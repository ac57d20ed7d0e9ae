#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Moments as ISO 8601 text ("2026-03-14T13:00:00+01:00", "2026-03-14T12:00:00.000Z"), in
// milliseconds since 1970-01-01 UTC.
class Iso8601 {
 public:
  // None for any other text: a wall time without its offset names no moment.
  static std::optional<std::int64_t> ParseMillis(std::string_view text);
  // The wall time at `offsetMinutes` from UTC, with that offset (Z for 0 when `zulu`).
  static std::string Format(std::int64_t unixMillis, int offsetMinutes, bool withMillis, bool zulu = true);
};

}  // namespace engine
