#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/delegate.h"
#include "game/util/class_state.h"

namespace game {

class KxAchievementGPGS;
class KxLeaderboardGPGS;
class KxLocalUserGPGS;
class KxScoreGPGS;

// The social interface: what game code asks of whichever games service is active, so that it
// does not know which one that is.
class ISocialPlatform {
 public:
  using BoolCallback = engine::Delegate<void(bool)>;
  using ScoresCallback = engine::Delegate<void(const std::vector<KxScoreGPGS>*)>;  // none: no answer
  using AchievementsCallback = engine::Delegate<void(const std::vector<KxAchievementGPGS>*)>;

  virtual ~ISocialPlatform() = default;

  virtual KxLocalUserGPGS* localUser() = 0;
  virtual void ReportProgress(const std::string& achievementId, double progress, BoolCallback callback) = 0;
  virtual void ReportScore(std::int64_t score, const std::string& leaderboardId, BoolCallback callback) = 0;
  virtual void LoadScores(const std::string& leaderboardId, ScoresCallback callback) = 0;
  virtual void LoadAchievements(AchievementsCallback callback) = 0;
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;
  virtual std::shared_ptr<KxLeaderboardGPGS> CreateLeaderboard() = 0;
};

// The active social service; none until one activates itself.
class Social {
 public:
  static ISocialPlatform* Active() { return active; }
  static void SetActive(ISocialPlatform* platform) { active = platform; }

 private:
  static inline ClassValue<ISocialPlatform*> active;
};

}  // namespace game
