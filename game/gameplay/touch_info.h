#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace game {

// The path of one finger from the moment it touched: every report, oldest first.
class TouchInfo {
 public:
  struct FingerPositionInfo {
    glm::vec2 position{0.0f};  // screen pixels
    float time = 0;            // game seconds since start
  };

  std::vector<FingerPositionInfo> fingerPositionsInfo;

  const FingerPositionInfo& Last() const { return fingerPositionsInfo.back(); }
};

}  // namespace game
