#pragma once

#include <map>
#include <string>
#include <string_view>

#include "game/app/deinitializable.h"
#include "game/persistence/statistics/statistics_initializable.h"

namespace game {

class AnalyticsStatisticsSettings;

// The hook through which analytics events would leave the game. Sending is for release builds only;
// the game sends none at present, so the operations log (development builds) and send nothing.
class AnalyticsStatistics final : public IStatisticsInitializable,
                                  public IDeinitializable,
                                  public IStatisticsStartable {
 public:
  void Initialize(StatisticsBaseSettings* settings) override;
  void Deinitialize() override {}
  void Start() override {}

  bool IsEventsSendAvailable() const;
  void SendGameEvent(std::string_view eventName, const std::map<std::string, std::string>& parameters = {});
  void SetUserProperty(std::string_view propertyName, std::string_view propertyValue);
  void SendAppsflyerEvent(std::string_view eventName, std::string_view parameter);

  AnalyticsStatisticsSettings* Settings() const { return settings; }

 private:
  AnalyticsStatisticsSettings* settings = nullptr;
};

}  // namespace game
