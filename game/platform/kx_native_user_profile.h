#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// A player as the games service's plugin describes it (a JSON object).
struct KxNativeUserProfile {
  std::string id;
  std::string name;
  std::string displayName;
  std::string title;
  std::string iconImageUri;
  std::string hiResImageUri;

  // None when the text is not a JSON object.
  static std::optional<KxNativeUserProfile> FromJson(std::string_view text);
  std::string ToString() const;
};

}  // namespace game
