#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/kx_achievement_gpgs.h"
#include "game/platform/kx_gpgs_types.h"
#include "game/platform/kx_leaderboard_gpgs.h"
#include "game/platform/kx_local_user_gpgs.h"
#include "game/platform/kx_score_gpgs.h"
#include "game/platform/social_platform.h"
#include "game/util/class_state.h"

namespace game {

// The games service (Play Games on a phone, the local service on a desktop) through the plugin
// class com.kxcorekit.KxSocialGPGS.KxSocialGPGS: permissions, achievements, leaderboards. Results
// come back as booleans or JSON texts, on the main thread. Activate() makes it the active social
// service. One instance, made on first use.
//
// Every callback is answered, also where the service has nothing to do: a missing callback is
// allowed everywhere.
class KxSocialGPGS final : public ISocialPlatform {
 public:
  static constexpr const char* METHOD_INIT = "KxSocialGPGSInit";
  static constexpr const char* METHOD_GET_SERVER_AUTH_CODE = "KxSocialGPGSGetServerAuthCode";
  static constexpr const char* METHOD_HAS_PERMISSION = "KxSocialGPGSHasPermission";
  static constexpr const char* METHOD_REQUEST_PERMISSION = "KxSocialGPGSRequestPermission";
  static constexpr const char* METHOD_UNLOCK_ACHIEVEMENT = "KxSocialGPGSUnlockAchievement";
  static constexpr const char* METHOD_SHOW_ACHIEVEMENTS_UI = "KxSocialGPGSShowAchievementsUI";
  static constexpr const char* METHOD_SHOW_LEADERBOARD_UI = "KxSocialGPGSShowLeaderboardUI";
  static constexpr const char* METHOD_SUBMIT_SCORE = "KxSocialGPGSSubmitScore";
  static constexpr const char* METHOD_LOAD_SCORES = "KxSocialGPGSLoadScores";
  static constexpr const char* METHOD_LOAD_ACHIEVEMENTS = "KxSocialGPGSLoadAchievements";
  static constexpr const char* METHOD_SIGN_OUT = "KxSocialGPGSSignOut";

  static KxSocialGPGS* Instance();
  // Starts the service with the web client id of KxGPGSSettings (none when empty) and makes it the
  // active social service.
  static KxSocialGPGS* Activate();

  const LeaderboardConfiguration& LeaderboardConfig() const { return leaderboardConfig; }
  void SetLeaderboardConfig(const LeaderboardConfiguration& c) { leaderboardConfig = c; }

  void SignOut();
  // "" without calling the plugin when there is no web client id.
  std::string GetServerAuthCode();
  bool IsRequestAuthCode() const { return webClientId.has_value(); }
  bool HasPermission(KxGooglePermission p);
  void RequestPermission(KxGooglePermission p, BoolCallback callback);

  // Unlocks at exactly 100; any other progress answers false at once and sends nothing.
  void ReportProgress(const std::string& achievementId, double progress, BoolCallback callback) override;
  // The service counts no steps: answers false.
  void IncrementAchievement(const std::string& achievementID, int steps, BoolCallback callback);
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  void ReportScore(std::int64_t score, const std::string& leaderboardId, BoolCallback callback) override;
  // Rows of a leaderboard: one for CurrentPlayer, a list for Centered and Top; none when the
  // service had nothing (an empty text), an empty list for a text that does not parse. A missing
  // callback sends nothing.
  void LoadScores(const std::string& leaderboardID, KxLeaderboardType type, TimeScope timeScope, int rowCount,
                  ScoresCallback callback);
  void LoadScores(const std::string& leaderboardID, ScoresCallback callback) override;
  void LoadScores(const std::shared_ptr<KxLeaderboardGPGS>& leaderboard, BoolCallback callback);
  bool GetLoading(const KxLeaderboardGPGS& leaderboard) const { return leaderboard.loading(); }
  // None for an empty or unreadable text.
  void LoadAchievements(AchievementsCallback callback) override;
  void LoadAchievementDescriptions(AchievementsCallback callback) { LoadAchievements(std::move(callback)); }
  KxAchievementGPGS CreateAchievement() const { return {}; }
  std::shared_ptr<KxLeaderboardGPGS> CreateLeaderboard() override;
  KxLocalUserGPGS* localUser() override { return KxLocalUserGPGS::Instance(); }
  // Players are not looked up on this service: the list is empty.
  void LoadUsers(const std::vector<std::string>& ids,
                 engine::Delegate<void(const std::vector<KxUserProfileGPGS>&)> callback);
  void Authenticate(KxLocalUserGPGS* user, BoolCallback callback);
  void LoadFriends(KxLocalUserGPGS* user, BoolCallback callback);

  // The time span a scope is sent as.
  static KxLeaderboardTimeSpan TimeSpanOf(TimeScope scope);

 private:
  std::optional<std::string> webClientId;
  LeaderboardConfiguration leaderboardConfig{KxLeaderboardType::CurrentPlayer, TimeScope::AllTime, 25};

  static ClassValue<std::unique_ptr<KxSocialGPGS>> instance;
};

}  // namespace game
