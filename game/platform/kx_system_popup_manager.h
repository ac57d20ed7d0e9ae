#pragma once

#include "game/platform/localization_manager.h"
#include "game/util/class_state.h"

namespace game {

// Native system popups. Start-up initialises it; the popup operations arrive with the device
// services.
class KxSystemPopupManager {
 public:
  static constexpr const char* NoLocalizationManagerText = "KxSystemPopupManager: You need to Initialize() it first!";

  // First call only: keeps the manager (may be null); later calls are ignored.
  static void Initialize(ILocalizationManager* manager);
  static bool IsInitialized() { return initialized; }

 private:
  static ClassValue<bool> initialized;
  static ClassValue<ILocalizationManager*> localizationManager;
};

}  // namespace game
