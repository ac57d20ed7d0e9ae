#pragma once

namespace game {

// Components of a pooled copy that react to being taken from and given back to their pool.
class IPoolCallback {
 public:
  virtual ~IPoolCallback() = default;
  // On the copy and every component below it, when taken out.
  virtual void OnCreateFromPool() = 0;
  // On the copy and every component below it, when given back.
  virtual void OnReturnToPool() = 0;
  // On the copy's own components only, after OnCreateFromPool.
  virtual void OnPop() = 0;
  // On the copy's own components only, after OnReturnToPool.
  virtual void OnPush() = 0;
};

}  // namespace game
