#pragma once

#include <functional>

namespace game {

// Base of loadable assets; releasing one unloads it.
class Asset {
 public:
  virtual ~Asset() = default;
  virtual void Dispose() { Unload(); }
  virtual bool IsLoaded() const = 0;
  virtual void Load() = 0;
  // The callback runs exactly once: at once when loaded already, else once loading has finished.
  virtual void LoadAsync(std::function<void()> callback) = 0;
  virtual void Unload() = 0;
  virtual Asset* Copy() { return this; }
};

}  // namespace game
