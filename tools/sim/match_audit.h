#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

class Character;
class Level;

// Watches a match for what must never happen: gold made or lost (piles + loose + carried + bases
// is always the level's total), a bar in two lists or in a list not its holder's, a stack above 20,
// a character or a bar outside the field, and a computer character that stands still while the
// match runs. Tests and the simulator call Check after every physics step.
class MatchAudit {
 public:
  // A computer character that neither moved this far nor changed what it carries for maxIdleSeconds
  // or more has stopped playing.
  float maxIdleSeconds = 4.0f;
  float idleDistance = 0.5f;

  // One look at the level, at match time `seconds`; each broken rule is recorded once per kind.
  void Check(const Level& level, double seconds);

  const std::vector<std::string>& Violations() const { return violations; }
  int Checks() const { return checks; }
  // The longest time any computer character stood still while the match ran.
  float LongestIdle() const { return longestIdle; }

 private:
  struct Watch {
    glm::vec3 anchor{0.0f};
    int carried = 0;
    double since = 0;
  };
  void Report(const std::string& kind, const std::string& detail);

  std::vector<std::string> violations;
  std::vector<std::string> kinds;
  std::unordered_map<const Character*, Watch> watches;
  std::vector<const void*> seen;
  float longestIdle = 0;
  int checks = 0;
};

}  // namespace game
