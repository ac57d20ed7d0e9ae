#include "game/progression/progression_types.h"

#include "engine/serialize/type_builder.h"
#include "game/progression/levels_manager.h"

namespace game {

void RegisterProgressionTypes() { engine::TypeOf<LevelsManager>(); }

}  // namespace game
