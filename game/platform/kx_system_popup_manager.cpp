#include "game/platform/kx_system_popup_manager.h"

namespace game {

bool KxSystemPopupManager::initialized = false;
ILocalizationManager* KxSystemPopupManager::localizationManager = nullptr;

void KxSystemPopupManager::Initialize(ILocalizationManager* manager) {
  if (initialized) return;
  localizationManager = manager;
  initialized = true;
}

void KxSystemPopupManager::ResetClassState() {
  initialized = false;
  localizationManager = nullptr;
}

}  // namespace game
