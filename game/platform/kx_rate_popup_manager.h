#pragma once

namespace game {

// The store's rate-the-app popup; this platform has none.
class KxRatePopupManager {
 public:
  static bool IsAvalaiblePopUp() { return false; }
  static void ShowPopUp() {}
};

}  // namespace game
