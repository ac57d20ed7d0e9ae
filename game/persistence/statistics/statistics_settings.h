#pragma once

#include "engine/assets/scriptable_object.h"
#include "engine/serialize/serialize_fwd.h"

namespace game {

// Settings of the statistics objects: configuration assets that carry no data yet. Each kind is its
// own asset type so the statistics manager can tell them apart.
class StatisticsBaseSettings : public engine::ScriptableObject {
 public:
  static void Describe(engine::TypeBuilder<StatisticsBaseSettings>&) {}
};

class AnalyticsStatisticsSettings final : public StatisticsBaseSettings {
 public:
  static void Describe(engine::TypeBuilder<AnalyticsStatisticsSettings>& t);
};

class CommonStatisticsSettings final : public StatisticsBaseSettings {
 public:
  static void Describe(engine::TypeBuilder<CommonStatisticsSettings>& t);
};

class GameStatisticsSettings final : public StatisticsBaseSettings {
 public:
  static void Describe(engine::TypeBuilder<GameStatisticsSettings>& t);
};

}  // namespace game
