#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace game {

// Sharing. A desktop has no share sheet: the text and the address go to the clipboard, ready to be
// pasted wherever the player shares them. Pictures are not shared.
class KxSystemSharingManager {
 public:
  // True when the clipboard took the text.
  static bool Share(std::string_view text, std::string_view imagePath, std::string_view url);
  static bool Share(std::string_view text, std::span<const std::uint8_t> imageBytes, int widthImage, int heightImage,
                    std::string_view url);
};

}  // namespace game
