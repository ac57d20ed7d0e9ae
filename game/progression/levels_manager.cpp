#include "game/progression/levels_manager.h"

#include "game/util/custom_debug.h"

namespace game {

void LevelsManager::CreateLevel() {
  ++createLevelRequests;
  CustomDebug::Log("LevelsManager: no level templates yet; nothing to create", this);
}

}  // namespace game
