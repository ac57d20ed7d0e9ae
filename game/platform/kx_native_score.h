#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// A leaderboard row as the games service's plugin describes it (a JSON object).
struct KxNativeScore {
  std::int64_t score = 0;
  std::int64_t timestampMillis = 0;  // since 1970-01-01 UTC
  std::string displayScore;
  std::string playerId;
  std::int64_t rank = 0;

  // None when the text is not a JSON object.
  static std::optional<KxNativeScore> FromJson(std::string_view text);
  // The objects of a JSON array, in order (elements that are not objects are left out); none when
  // the text is not an array.
  static std::optional<std::vector<KxNativeScore>> ListFromJson(std::string_view text);
  std::string ToString() const;
};

}  // namespace game
