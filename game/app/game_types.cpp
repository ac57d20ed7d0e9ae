/*
 * Gathers two program-wide lists: the types to register with the engine, and the classes whose
 * static state has to be put back to its start. RegisterGameTypes runs the engine's own
 * registration functions first and then calls TypeOf for the game's classes. ResetGameClassState
 * resets the shared ClassState first and then goes class by class. Both lists are kept by hand,
 * and neither function holds any state of its own.
 */
#include "game/app/game_types.h"

#include "engine/anim/anim_types.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/ui_types.h"
#include "game/app/application_manager.h"
#include "game/app/asset_link_wrapper.h"
#include "game/app/class_state.h"
#include "game/app/content_storage.h"
#include "game/app/game_manager.h"
#include "game/app/guid_mapper.h"
#include "game/app/kx_application_state_register.h"
#include "game/app/prefabs_storage.h"
#include "game/app/scheduler.h"
#include "game/app/scheduler_manager.h"
#include "game/app/simple_manager.h"
#include "game/gameplay/touch_manager.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/persistence/statistics_manager.h"
#include "game/persistence/statistics_settings.h"
#include "game/platform/kx_appsflyer_settings.h"
#include "game/platform/kx_memory_warning_manager.h"
#include "game/platform/kx_vibration_settings.h"
#include "game/progression/levels_manager.h"
#include "game/ui/gui_manager.h"
#include "game/ui/screen_controller.h"
#include "game/util/build_info.h"
#include "game/util/object_pool.h"
#include "game/util/pool_manager.h"
#include "game/util/poolable_object_info.h"

namespace game {

// The results of the TypeOf calls are dropped, because they are made for their effect. A new
// component or asset class that content is to use belongs in this list.
void RegisterGameTypes() {
  using engine::TypeOf;
  // The engine's component types that the game's content uses.
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  engine::RegisterUiTypes();
  engine::RegisterAnimTypes();
  // Application core.
  TypeOf<ApplicationManager>();
  TypeOf<GameManager>();
  TypeOf<SchedulerManager>();
  TypeOf<Scheduler>();
  TypeOf<SimpleManager>();
  TypeOf<AssetLink>();
  TypeOf<AssetLinkWrapper>();
  TypeOf<ContentStorage>();
  // The eight storages share only a class template as their base, so each concrete class is listed
  // by itself and brings its own Describe.
  TypeOf<CommonPrefabsStorage>();
  TypeOf<AlwaysExistingManagersStorage>();
  TypeOf<SimpleManagersStorage>();
  TypeOf<ScreensStorage>();
  TypeOf<PopupsStorage>();
  TypeOf<LevelsStorage>();
  TypeOf<SkinsStorage>();
  TypeOf<PalettesStorage>();
  // Persistence and statistics.
  TypeOf<StatisticsManager>();
  TypeOf<StatisticsBaseSettings>();
  TypeOf<AnalyticsStatisticsSettings>();
  TypeOf<CommonStatisticsSettings>();
  TypeOf<GameStatisticsSettings>();
  // Native platform services.
  TypeOf<KxAppsflyerSettings>();
  TypeOf<KxVibrationSettings>();
  // Shared utilities.
  TypeOf<PoolManager>();
  TypeOf<ObjectPool>();
  TypeOf<PoolableObjectInfo>();
  // The managers of later subsystems.
  TypeOf<GuiManager>();
  TypeOf<ScreenController>();
  TypeOf<TouchManager>();
  TypeOf<LevelsManager>();
}

// A class that gains a ResetClassState of its own is reached from here only once it has a line
// below.
void ResetGameClassState() {
  ClassState::ResetAll();
  ApplicationManager::ResetClassState();
  KxApplicationStateRegister::ResetClassState();
  GameManager::ResetClassState();
  GUIDMapper::ResetClassState();
  CustomPlayerPrefs::ResetClassState();
  BuildInfo::ResetClassState();
  KxMemoryWarningManager::ResetClassState();
}

}  // namespace game
