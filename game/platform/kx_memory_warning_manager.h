#pragma once

#include "engine/core/delegate.h"
#include "engine/core/event.h"

namespace game {

// Subscribers to the operating system's low-memory notices. On the desktop host the notices are the
// application's OnLowMemory.
class KxMemoryWarningManager {
 public:
  using Callback = engine::Delegate<void()>;

  static void RegisterMemoryWarning(Callback callback);
  static void UnregisterMemoryWarning(const Callback& callback);
  static bool IsInitialized() { return initialized; }

  static void ResetClassState();

 private:
  static void Initialize();
  static void MemoryWarningCallback();

  static engine::Event<> OnMemoryWarning;
  static bool initialized;
  static const void* hostRegistration;
};

}  // namespace game
