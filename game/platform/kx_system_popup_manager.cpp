#include "game/platform/kx_system_popup_manager.h"

namespace game {

ClassValue<bool> KxSystemPopupManager::initialized;
ClassValue<ILocalizationManager*> KxSystemPopupManager::localizationManager;

void KxSystemPopupManager::Initialize(ILocalizationManager* manager) {
  if (initialized) return;
  localizationManager = manager;
  initialized = true;
}

}  // namespace game
