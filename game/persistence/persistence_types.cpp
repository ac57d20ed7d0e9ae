#include "game/persistence/persistence_types.h"

namespace game {

void RegisterPersistenceTypes() {
  // None yet: the folder's types join here as they are written.
}

}  // namespace game
