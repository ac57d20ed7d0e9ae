/*
 * An interface for work done per fixed step, given its length.
 */
#pragma once

namespace game {

class IFixedUpdatable {
 public:
  virtual ~IFixedUpdatable() = default;
  virtual void CustomFixedUpdate(float fixedDeltaTime) = 0;
};

}  // namespace game
