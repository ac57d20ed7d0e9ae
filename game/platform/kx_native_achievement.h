#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/platform/kx_gpgs_types.h"

namespace game {

// An achievement as the games service's plugin describes it (a JSON object).
struct KxNativeAchievement {
  std::string id;
  std::string name;
  std::string description;
  std::int64_t xpValue = 0;
  KxAchievementState state = KxAchievementState::Unlocked;
  KxAchievementType type = KxAchievementType::Standart;
  std::int64_t lastUpdatedTimestamp = 0;  // milliseconds since 1970-01-01 UTC
  std::int32_t currentSteps = 0;
  std::int32_t totalSteps = 0;
  std::string revealedImageUri;
  std::string unlockedImageUri;

  // The objects of a JSON array, in order (elements that are not objects are left out); none when
  // the text is not an array.
  static std::optional<std::vector<KxNativeAchievement>> ListFromJson(std::string_view text);
  std::string ToString() const;
};

}  // namespace game
