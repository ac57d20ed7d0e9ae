#pragma once

#include <string_view>

namespace game {

// Web pages, opened outside the game with the system's browser; only http and https addresses.
class KxApplicationWebViewController {
 public:
  // `title` is not used on this platform. False when nothing was opened.
  static bool ShowUrlInApplication(std::string_view url, std::string_view title = "");
};

}  // namespace game
