/*
 * Builds a leaderboard row from a native score record, holding date and rank within range, and
 * reports its value through KxSocialGPGS.
 */
#include "game/platform/kx_score_gpgs.h"

#include <algorithm>

#include "game/platform/kx_native_json.h"
#include "game/platform/kx_social_gpgs.h"

namespace game {

DateTime DateTimeFromUnixMillis(std::int64_t millis) {
  // One millisecond is 10,000 ticks, so 1000 ms adds 10,000,000. Clamping comes before the
  // multiplication, so an extreme input can neither overflow 64 bits nor leave the range of
  // DateTime.
  const std::int64_t maxMillis = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / 10'000;
  const std::int64_t minMillis = -DateTime::UnixEpochTicks / 10'000;
  const std::int64_t clamped = std::clamp(millis, minMillis, maxMillis);
  return DateTime(DateTime::UnixEpochTicks + clamped * 10'000, DateTimeKind::Utc);
}

KxScoreGPGS::KxScoreGPGS(std::string leaderboardId, const KxNativeScore& s)
    : _leaderboardID(std::move(leaderboardId)),
      _value(s.score),
      _date(DateTimeFromUnixMillis(s.timestampMillis)),
      _formattedValue(s.displayScore),
      _userID(s.playerId),
      _rank(kx_native_json::Saturate32(s.rank)) {}

void KxScoreGPGS::ReportScore(engine::Delegate<void(bool)> callback) {
  KxSocialGPGS::Instance()->ReportScore(_value, _leaderboardID, std::move(callback));
}

}  // namespace game
