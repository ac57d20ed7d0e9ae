#include "game/platform/kx_vibration_manager.h"

namespace game {

ClassValue<bool> KxVibrationManager::initialized;

void KxVibrationManager::Initialize() { initialized = true; }

}  // namespace game
