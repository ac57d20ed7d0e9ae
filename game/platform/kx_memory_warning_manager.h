#pragma once

#include "engine/core/delegate.h"
#include "game/util/class_state.h"

namespace game {

// Subscribers to the operating system's low-memory notices. On the desktop host the notices are the
// application's OnLowMemory.
class KxMemoryWarningManager {
 public:
  using Callback = engine::Delegate<void()>;

  static void RegisterMemoryWarning(Callback callback);
  static void UnregisterMemoryWarning(const Callback& callback);
  static bool IsInitialized() { return initialized; }

 private:
  static void Initialize();
  static void MemoryWarningCallback();

  static ClassEvent<> OnMemoryWarning;
  static ClassValue<bool> initialized;
  static ClassValue<const void*> hostRegistration;
};

}  // namespace game
