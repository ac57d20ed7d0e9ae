#pragma once

#include <string>

namespace game {

class Level;
class Palette;

// The computer characters' grade for the coming match, as the start screen shows it: a word and
// `pips` of `of` places filled (0 of 0: no difficulty to show).
struct DifficultyShown {
  std::string word;
  int pips = 0;
  int of = 0;
};

// What the screens ask of the level cycle: start the prepared level, go on to the next one, and
// the level in play with its colours. The levels manager answers; it sits above the screens (it shows them), so it
// hands itself over here when it starts.
class ILevelFlow {
 public:
  virtual ~ILevelFlow() = default;
  virtual void PlayLevel() = 0;
  virtual void Restart() = 0;
  virtual Level* CurrentLevel() const = 0;
  // The colours of the level in play (the teams' among them), or none.
  virtual const Palette* CurrentPalette() const = 0;
  virtual DifficultyShown CurrentDifficulty() const { return {}; }

  // The flow in charge, or none.
  static ILevelFlow* Current();
  static void SetCurrent(ILevelFlow* flow);
};

}  // namespace game
