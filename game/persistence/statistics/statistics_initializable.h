/*
 * Separates setting up a statistics object from starting it, so one with nothing to start
 * implements only the first interface.
 */
#pragma once

namespace game {

class StatisticsBaseSettings;

class IStatisticsInitializable {
 public:
  virtual ~IStatisticsInitializable() = default;
  // `settings` may be none.
  virtual void Initialize(StatisticsBaseSettings* settings) = 0;
};

class IStatisticsStartable {
 public:
  virtual ~IStatisticsStartable() = default;
  virtual void Start() = 0;
};

}  // namespace game
