#pragma once

#include <string>

namespace game {

// The system's swipe gestures; this platform records none.
class KxSwipeHandlerManager {
 public:
  static void Update() {}
  static std::string PopHistory() { return ""; }
};

}  // namespace game
