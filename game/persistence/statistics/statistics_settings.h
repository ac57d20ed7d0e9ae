#pragma once

#include "engine/assets/scriptable_object.h"
#include "engine/serialize/type_builder.h"

namespace game {

// Settings of the statistics objects: configuration assets that carry no data yet. Each kind is its
// own asset type so the statistics manager can tell them apart.
class StatisticsBaseSettings : public engine::ScriptableObject {
 public:
  static void Describe(engine::TypeBuilder<StatisticsBaseSettings>&) {}
};

class AnalyticsStatisticsSettings final : public StatisticsBaseSettings {
 public:
  static void Describe(engine::TypeBuilder<AnalyticsStatisticsSettings>& t) { t.Base<StatisticsBaseSettings>(); }
};

class CommonStatisticsSettings final : public StatisticsBaseSettings {
 public:
  static void Describe(engine::TypeBuilder<CommonStatisticsSettings>& t) { t.Base<StatisticsBaseSettings>(); }
};

class GameStatisticsSettings final : public StatisticsBaseSettings {
 public:
  static void Describe(engine::TypeBuilder<GameStatisticsSettings>& t) { t.Base<StatisticsBaseSettings>(); }
};

}  // namespace game
