#pragma once

namespace game {

enum class GuiPopupType : int {
  None = 0,
  Test = 1,
};

}  // namespace game
