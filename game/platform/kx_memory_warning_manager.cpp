/*
 * Passes the application's low-memory notice on to the registered callbacks. Registering or
 * unregistering first hooks this class to the current application, unless it is already hooked
 * there.
 */
#include "game/platform/kx_memory_warning_manager.h"

#include "engine/app/application.h"

namespace game {

ClassEvent<> KxMemoryWarningManager::OnMemoryWarning;
ClassValue<bool> KxMemoryWarningManager::initialized;
ClassValue<const void*> KxMemoryWarningManager::hostRegistration;

void KxMemoryWarningManager::Initialize() {
  initialized = true;
  engine::Application* app = engine::Application::Current();
  // With no application yet, nothing is hooked and the next register or unregister call tries
  // again. A different application object gets its own hook.
  if (!app || hostRegistration == app) return;
  hostRegistration = app;
  app->OnLowMemory += engine::Delegate<void()>::Lambda(&hostRegistration, 0, [] { MemoryWarningCallback(); });
}

void KxMemoryWarningManager::RegisterMemoryWarning(Callback callback) {
  Initialize();
  OnMemoryWarning.Add(std::move(callback));
}

void KxMemoryWarningManager::UnregisterMemoryWarning(const Callback& callback) {
  Initialize();
  OnMemoryWarning.Remove(callback);
}

void KxMemoryWarningManager::MemoryWarningCallback() { OnMemoryWarning.Raise(); }

}  // namespace game
