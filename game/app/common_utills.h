#pragma once

#include <functional>

namespace game {

class CommonUtills {
 public:
  // Runs `callback` once at the end of the current frame (after the updates and the rendering),
  // unless it is empty.
  static void CallInEndOfFrame(std::function<void()> callback);
};

}  // namespace game
