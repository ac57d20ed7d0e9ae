#pragma once

#include <string>

#include "engine/core/color.h"
#include "game/devmenu/optional_dev_content.h"

namespace game {

class Level;

// The game's developer menu: after the standard block, "Game settings" holds a row for every tuning
// value of GameConfig (a change reaches the running match at once; one that would break the
// configuration's rules is taken back), then the sections other parts of the game add.
//   "Unlock all"       releases every touch lock, so a screen stuck in its animation cannot keep
//                      the game from input;
//   "UI/UX"            shows or hides the interface over the match (screens, popups, names and
//                      announcers), for clean recordings; touches still reach the game;
//   "Background"       recolours the running level's playfield with one of the palettes;
//   "BackgroundColor"  the colour of the playfield's surround.
class GameDevContent final : public OptionalDevContent {
 public:
  GameDevContent();

  void OnUnlockAll() override;
  void OnChangeUIUX(bool isActive) override;
  void OnChangeBackground(const std::string& backgroundName) override;
  void OnChangeBackgroundColor(const engine::Color& backgroundColor) override;

  // The names of the palettes, in their enum order.
  static std::vector<std::string> PaletteNames();

 private:
  static Level* CurrentLevel();
};

}  // namespace game
