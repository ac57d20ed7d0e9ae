/*
 * A one-call setup interface that can be deleted through its base pointer.
 */
#pragma once

namespace game {

class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};

}  // namespace game
