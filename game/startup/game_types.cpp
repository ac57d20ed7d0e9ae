/*
 * Runs the type lists of the engine modules and of the game's folders in one fixed order, engine
 * first and start-up last.
 */
#include "game/startup/game_types.h"

#include "engine/anim/anim_types.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "game/app/app_types.h"
#include "game/audio/audio_types.h"
#include "game/gameplay/ai/ai_types.h"
#include "game/gameplay/gameplay_types.h"
#include "game/persistence/persistence_types.h"
#include "game/persistence/statistics/statistics_types.h"
#include "game/platform/platform_types.h"
#include "game/progression/progression_types.h"
#include "game/startup/startup_types.h"
#include "game/ui/ui_types.h"
#include "game/util/util_types.h"
#ifdef INGOT_DEVELOPMENT_BUILD
#include "game/devmenu/devmenu_types.h"
#endif

namespace game {

void RegisterGameTypes() {
  // The engine's component types that the game's content uses.
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  engine::RegisterUiTypes();
  engine::RegisterAnimTypes();
  // Each folder's own list, lowest layer first.
  RegisterUtilTypes();
  RegisterPersistenceTypes();
  RegisterAppTypes();
  RegisterPlatformTypes();
  // These types lie under the persistence folder but have a list of their own, which runs after
  // the app and platform types.
  RegisterStatisticsTypes();
  RegisterGameplayTypes();
  RegisterAiTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterProgressionTypes();
#ifdef INGOT_DEVELOPMENT_BUILD
  // Registered in development builds only, so content meant for players must not name a type from
  // this list.
  RegisterDevmenuTypes();
#endif
  RegisterStartupTypes();
}

}  // namespace game
