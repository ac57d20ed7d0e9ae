#pragma once

#include <string>
#include <string_view>

#include "game/app/deinitializable.h"
#include "game/persistence/statistics/statistics_initializable.h"

namespace game {

// The player's nickname and a level counter, kept in the preference store.
class GameStatistics final : public IStatisticsInitializable, public IDeinitializable {
 public:
  static constexpr const char* DefaultNickname = "YOURNAME";

  void Initialize(StatisticsBaseSettings*) override {}
  void Deinitialize() override {}

  int CurrentLevel() const;
  void SetCurrentLevel(int value);
  std::string PlayerNickname() const;
  // Written to disk at once when it changes: only a person can type it again.
  void SetPlayerNickname(std::string_view value);
};

}  // namespace game
