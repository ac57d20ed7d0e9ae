/*
 * Logs game events and checks whether sending would be allowed, but passes nothing on. Sending
 * counts as available only while CustomDebug is disabled.
 */
#include "game/persistence/statistics/analytics_statistics.h"

#include "game/persistence/statistics/statistics_settings.h"
#include "game/util/custom_debug.h"

namespace game {

void AnalyticsStatistics::Initialize(StatisticsBaseSettings* s) {
  // Gives null both for no settings and for settings of another kind, so Settings() may be none.
  settings = dynamic_cast<AnalyticsStatisticsSettings*>(s);
}

bool AnalyticsStatistics::IsEventsSendAvailable() const { return !CustomDebug::Enable(); }

void AnalyticsStatistics::SendGameEvent(std::string_view eventName, const std::map<std::string, std::string>&) {
  // Logged before the checks, so empty and blocked events are logged too.
  CustomDebug::LogFormat("Brindle event: {0}", eventName);
  if (eventName.empty()) return;
  if (!IsEventsSendAvailable()) return;
  // No analytics service is connected: nothing leaves the game.
}

void AnalyticsStatistics::SetUserProperty(std::string_view, std::string_view) {}

void AnalyticsStatistics::SendAppsflyerEvent(std::string_view eventName, std::string_view) {
  if (eventName.empty()) return;
  if (!IsEventsSendAvailable()) return;
}

}  // namespace game
