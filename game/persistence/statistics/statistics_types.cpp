/*
 * Passes the statistics manager and its four settings types to engine::TypeOf one by one; a type
 * without a line here is not covered by this call.
 */
#include "game/persistence/statistics/statistics_types.h"

#include "engine/serialize/type_builder.h"
#include "game/persistence/statistics/statistics_manager.h"
#include "game/persistence/statistics/statistics_settings.h"

namespace game {

void RegisterStatisticsTypes() {
  using engine::TypeOf;
  TypeOf<StatisticsManager>();
  TypeOf<StatisticsBaseSettings>();
  TypeOf<AnalyticsStatisticsSettings>();
  TypeOf<CommonStatisticsSettings>();
  TypeOf<GameStatisticsSettings>();
}

}  // namespace game
