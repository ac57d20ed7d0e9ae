#include "game/platform/platform_types.h"

namespace game {

void RegisterPlatformTypes() {
  // None yet: the folder's types join here as they are written.
}

}  // namespace game
