/*
 * Requests ApplicationManager's engine type for its effect, discarding the result.
 */
#include "game/startup/startup_types.h"

#include "engine/serialize/type_builder.h"
#include "game/startup/application_manager.h"

namespace game {

void RegisterStartupTypes() { engine::TypeOf<ApplicationManager>(); }

}  // namespace game
