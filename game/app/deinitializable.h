/*
 * A one-call teardown interface that can be deleted through its base pointer.
 */
#pragma once

namespace game {

class IDeinitializable {
 public:
  virtual ~IDeinitializable() = default;
  virtual void Deinitialize() = 0;
};

}  // namespace game
