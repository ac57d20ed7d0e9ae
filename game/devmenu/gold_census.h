#pragma once

#include <string>
#include <vector>

namespace game {

class Level;

// Where every bar of a match is at one moment: in each pile (some still waiting to appear), lying
// loose, stored on each base, or carried. A match neither makes nor loses gold, so the count must
// equal the level's total from its start.
struct GoldCensus {
  struct Holder {
    std::string name;
    int bars = 0;
    int waiting = 0;  // of those, not yet appeared
  };
  struct Carrier {
    std::string name;
    bool playerTeam = false;
    int bars = 0;
  };

  std::vector<Holder> piles;
  int loose = 0;
  int playerBase = 0;
  int enemyBase = 0;
  std::vector<Carrier> carriers;  // every character with gold on its back
  int counted = 0;
  int expected = 0;  // the level's total

  bool IsConserved() const { return counted == expected; }
  int Carried() const;

  static GoldCensus Of(const Level& level);
};

}  // namespace game
