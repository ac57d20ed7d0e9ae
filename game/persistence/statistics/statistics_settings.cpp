/*
 * Records for the type system that each settings kind derives from the common base; none adds
 * fields of its own.
 */
#include "game/persistence/statistics/statistics_settings.h"

#include "engine/serialize/type_builder.h"

namespace game {

void AnalyticsStatisticsSettings::Describe(engine::TypeBuilder<AnalyticsStatisticsSettings>& t) {
  t.Base<StatisticsBaseSettings>();
}
void CommonStatisticsSettings::Describe(engine::TypeBuilder<CommonStatisticsSettings>& t) {
  t.Base<StatisticsBaseSettings>();
}
void GameStatisticsSettings::Describe(engine::TypeBuilder<GameStatisticsSettings>& t) {
  t.Base<StatisticsBaseSettings>();
}

}  // namespace game
