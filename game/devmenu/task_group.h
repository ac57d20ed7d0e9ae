#pragma once

#include <string>
#include <vector>

namespace game {

class Scheduler;

// The scheduler's tasks gathered by what they call and for whom ("Pile0: <lambda>" eleven times
// reads as one line), soonest first.
struct TaskGroup {
  std::string what;  // "Level::Finish (Level1)", or the owner alone for an unnamed callable
  int count = 0;
  float next = 0;  // seconds until the soonest of them (for repeating ones, their interval)
  bool repeating = false;
  bool paused = false;  // all of them

  static std::vector<TaskGroup> Of(const Scheduler& scheduler);
  // "game::Level::Finish" as "Level::Finish".
  static std::string ShortName(const std::string& method);
};

}  // namespace game
