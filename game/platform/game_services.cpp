/*
 * Signs in through KxSocialGPGS and later turns one match's figures into achievement unlocks and a
 * leaderboard score. Start launches the sign-in, whose answer arrives through a callback and sets
 * signedIn; ReportMatch reads that flag before it sends anything.
 */
#include "game/platform/game_services.h"

#include "game/platform/game_services_settings.h"
#include "game/platform/kx_social_gpgs.h"
#include "game/util/custom_debug.h"

namespace game {

ClassValue<bool> GameServices::started;
ClassValue<bool> GameServices::signedIn;

void GameServices::Start() {
  if (started) return;
  // Set before the answer comes, so a second call starts no other sign-in, even after a refusal.
  started = true;
  KxSocialGPGS::Activate()->localUser()->Authenticate(engine::Delegate<void(bool)>([](bool success) {
    signedIn = success;
    if (!success) CustomDebug::Log("GameServices: not signed in; achievements and scores wait for a later run");
  }));
}

void GameServices::Unlock(const std::string& achievementId) {
  if (achievementId.empty()) return;
  KxSocialGPGS::Instance()->ReportProgress(
      achievementId, 100.0, engine::Delegate<void(bool)>([achievementId](bool ok) {
        if (!ok) CustomDebug::LogWarning("GameServices: " + achievementId + " was not unlocked");
      }));
}

void GameServices::ReportMatch(const MatchReport& report) {
  if (!signedIn) return;
  const GameServicesSettings& s = *GameServicesSettings::Instance();
  if (report.victory) Unlock(s.firstVictoryAchievement);
  if (report.mostCarried >= s.fullStackBars) Unlock(s.fullStackAchievement);
  if (report.stole) Unlock(s.firstStealAchievement);
  // With a count of 10, match 10 and each later one ask for the unlock, so a failed request is
  // repeated after the next match.
  if (report.levelsPlayed >= s.levelsPlayedCount) Unlock(s.levelsPlayedAchievement);
  if (!s.mostBarsStoredLeaderboard.empty() && report.barsStored > 0)
    KxSocialGPGS::Instance()->ReportScore(report.barsStored, s.mostBarsStoredLeaderboard, nullptr);
}

void GameServices::ShowAchievements() { KxSocialGPGS::Instance()->ShowAchievementsUI(); }

void GameServices::ShowLeaderboards() { KxSocialGPGS::Instance()->ShowLeaderboardUI(); }

}  // namespace game
