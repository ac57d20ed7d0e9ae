/*
 * An interface for late per-frame work, given the frame's delta time.
 */
#pragma once

namespace game {

class ILateUpdatable {
 public:
  virtual ~ILateUpdatable() = default;
  virtual void CustomLateUpdate(float deltaTime) = 0;
};

}  // namespace game
