#pragma once

#include <map>
#include <memory>

#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"
#include "game/persistence/statistics/analytics_statistics.h"
#include "game/persistence/statistics/common_statistics.h"
#include "game/persistence/statistics/game_statistics.h"
#include "game/persistence/statistics/statistics_settings.h"

namespace game {

// What the game counts about its player, and the switch that starts the analytics SDK once the
// application has started.
class StatisticsManager final : public AlwaysExistingManager<StatisticsManager> {
 public:
  enum class StatisticsType : int { None = 0, Analytics = 1, Common = 2, Game = 3 };

  // Designer data: settings for Analytics, Common and Game.
  std::map<StatisticsType, std::shared_ptr<StatisticsBaseSettings>> statisticsSettings;

  AnalyticsStatistics* AnalyticsStats() const { return analyticsStatistics.get(); }
  CommonStatistics* CommonStats() const { return commonStatistics.get(); }
  GameStatistics* GameStats() const { return gameStatistics.get(); }

  void Initialize() override;
  void Deinitialize() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<StatisticsManager>& t);

 private:
  StatisticsBaseSettings* SettingsFor(StatisticsType type);
  void ApplicationManager_OnApplicationStarted();

  std::unique_ptr<AnalyticsStatistics> analyticsStatistics;
  std::unique_ptr<CommonStatistics> commonStatistics;
  std::unique_ptr<GameStatistics> gameStatistics;
};

}  // namespace game
