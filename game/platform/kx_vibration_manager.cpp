#include "game/platform/kx_vibration_manager.h"

namespace game {

bool KxVibrationManager::initialized = false;

void KxVibrationManager::Initialize() { initialized = true; }

}  // namespace game
