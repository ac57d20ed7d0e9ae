#pragma once

#include "game/app/deinitializable.h"
#include "game/persistence/statistics/statistics_initializable.h"

namespace game {

// The first-launch flag, kept in the preference store ("is_first_launch", default true).
class CommonStatistics final : public IStatisticsInitializable, public IDeinitializable {
 public:
  void Initialize(StatisticsBaseSettings*) override {}
  void Deinitialize() override {}

  bool IsFirstLaunch() const;
  void SetIsFirstLaunch(bool value);
};

}  // namespace game
