/*
 * Lets the update hub step unrelated objects through one base pointer.
 */
#pragma once

namespace game {

class IUpdatable {
 public:
  virtual ~IUpdatable() = default;
  virtual void CustomUpdate(float deltaTime) = 0;
};

}  // namespace game
