#pragma once

#include <cstdint>

#include "engine/core/enum_names.h"

namespace game {

// The numbers the games service's plugin uses.
enum class KxGooglePermission : std::int32_t { Profile = 0, DriveAppFolder = 1, GamesLite = 2 };
enum class KxLeaderboardType : std::int32_t { CurrentPlayer = 0, Centered = 1, Top = 2 };
enum class KxLeaderboardTimeSpan : std::int32_t { Daily = 0, Weekly = 1, AllTime = 2 };
enum class KxAchievementState : std::int32_t { Unlocked = 0, Revealed = 1, Hidden = 2 };
enum class KxAchievementType : std::int32_t { Standart = 0, Incremental = 1 };
// The time a leaderboard query covers, as the social interface names it.
enum class TimeScope : std::int32_t { Today = 0, Week = 1, AllTime = 2 };

// What a leaderboard query asks for.
struct LeaderboardConfiguration {
  KxLeaderboardType leaderboardType = KxLeaderboardType::CurrentPlayer;
  TimeScope timeScope = TimeScope::AllTime;
  std::int32_t rowCount = 25;
};

}  // namespace game
