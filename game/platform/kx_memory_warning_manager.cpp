#include "game/platform/kx_memory_warning_manager.h"

#include "engine/app/application.h"

namespace game {

engine::Event<> KxMemoryWarningManager::OnMemoryWarning;
bool KxMemoryWarningManager::initialized = false;
const void* KxMemoryWarningManager::hostRegistration = nullptr;

void KxMemoryWarningManager::Initialize() {
  initialized = true;
  engine::Application* app = engine::Application::Current();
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

void KxMemoryWarningManager::ResetClassState() {
  OnMemoryWarning.Clear();
  initialized = false;
  hostRegistration = nullptr;
}

}  // namespace game
