#pragma once

#include <cstdint>
#include <string>

#include "game/util/class_state.h"

namespace game {

// What the game reports to the games service: sign-in once at start, and after each match its
// achievements (a first victory, a full stack, a first steal, so many levels played) and the bars
// the player stored for the leaderboard. A player who is not signed in reports nothing; a refused
// sign-in is quiet (logged in development builds only).
class GameServices {
 public:
  struct MatchReport {
    bool victory = false;
    std::int32_t barsStored = 0;    // by the player, lying on the base at the end
    std::int32_t mostCarried = 0;   // the player's largest stack during the match
    bool stole = false;             // the player stole at least once
    std::int32_t levelsPlayed = 0;  // matches finished so far, this one included
  };

  // Activates the service and signs in, once per run.
  static void Start();
  static bool IsSignedIn() { return signedIn; }
  static void ReportMatch(const MatchReport& report);

  // The service's own lists, for the developer menu.
  static void ShowAchievements();
  static void ShowLeaderboards();

 private:
  static void Unlock(const std::string& achievementId);

  static ClassValue<bool> started;
  static ClassValue<bool> signedIn;
};

}  // namespace game
