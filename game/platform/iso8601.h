#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/util/date_time.h"

namespace game {

// Moments as ISO 8601 text, which every reader takes the same way wherever it runs.
class Iso8601 {
 public:
  // "2026-03-14T12:00:00.000Z".
  static std::string Utc(const DateTime& moment);
  // "2026-03-14T13:00:00+01:00": the wall time with its UTC offset; a UTC moment with Z. An
  // unspecified time counts as local.
  static std::string WithOffset(const DateTime& moment);
  // Either form, with or without milliseconds; a UTC DateTime. None for any other text (a wall time
  // without its offset names no moment).
  static std::optional<DateTime> Parse(std::string_view text);
};

}  // namespace game
