#include "game/gameplay/gameplay_types.h"

#include "engine/serialize/type_builder.h"
#include "game/gameplay/touch_manager.h"

namespace game {

void RegisterGameplayTypes() { engine::TypeOf<TouchManager>(); }

}  // namespace game
