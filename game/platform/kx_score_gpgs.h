#pragma once

#include <cstdint>
#include <string>

#include "engine/core/delegate.h"
#include "game/platform/kx_native_score.h"
#include "game/util/date_time.h"

namespace game {

// One leaderboard row.
class KxScoreGPGS {
 public:
  KxScoreGPGS() = default;
  KxScoreGPGS(std::string leaderboardId, const KxNativeScore& s);

  const std::string& leaderboardID() const { return _leaderboardID; }
  std::int64_t value() const { return _value; }
  const DateTime& date() const { return _date; }
  const std::string& formattedValue() const { return _formattedValue; }
  const std::string& userID() const { return _userID; }
  // A rank beyond 32 bits reads as the largest one rather than wrapping.
  std::int32_t rank() const { return _rank; }

  // Reports this row's value to its leaderboard.
  void ReportScore(engine::Delegate<void(bool)> callback);

 private:
  std::string _leaderboardID;
  std::int64_t _value = 0;
  DateTime _date;
  std::string _formattedValue;
  std::string _userID;
  std::int32_t _rank = 0;
};

// Milliseconds since 1970-01-01 UTC as a UTC date-time.
DateTime DateTimeFromUnixMillis(std::int64_t millis);

}  // namespace game
