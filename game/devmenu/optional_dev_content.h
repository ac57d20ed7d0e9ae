#pragma once

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "game/devmenu/base_dev_content.h"

namespace game {

// The standard block of game controls after "UA button": "Unlock all", "UI/UX", "Background" and
// "BackgroundColor", whose effects the game supplies, then the "Game settings" separator, after
// which the game appends its own rows.
class OptionalDevContent : public BaseDevContent {
 public:
  static constexpr const char* UiUxLabel = "UI/UX";
  static constexpr const char* GameSettingsLabel = "Game settings";

  OptionalDevContent(std::vector<std::string> backgrounds, int currentIndex, engine::Color currentColor);

  virtual void OnUnlockAll() = 0;
  virtual void OnChangeUIUX(bool isActive) = 0;
  virtual void OnChangeBackground(const std::string& backgroundName) = 0;
  virtual void OnChangeBackgroundColor(const engine::Color& backgroundColor) = 0;

 protected:
  std::vector<std::string> backgrounds;
  int currentIndex;
  engine::Color currentColor;
};

}  // namespace game
