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
#include "game/platform/kx_activity.h"
#include "game/platform/kx_appsflyer_manager.h"
#include "game/platform/kx_memory_warning_manager.h"
#include "game/platform/kx_system_popup_manager.h"
#include "game/platform/kx_vibration_manager.h"
#include "game/progression/levels_manager.h"
#include "game/ui/canvas_helper.h"
#include "game/ui/gui_base_popup.h"
#include "game/ui/gui_base_screen.h"
#include "game/ui/gui_manager.h"
#include "game/ui/gui_visual_controller.h"
#include "game/ui/in_game_controller.h"
#include "game/ui/offset_cell.h"
#include "game/ui/opacity_cell.h"
#include "game/ui/popup_controller.h"
#include "game/ui/scale_cell.h"
#include "game/ui/screen_controller.h"
#include "game/ui/test_popup.h"
#include "game/util/build_info.h"
#include "game/util/object_pool.h"
#include "game/util/pool_manager.h"
#include "game/util/poolable_object_info.h"

namespace game {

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
  // Shared utilities.
  TypeOf<PoolManager>();
  TypeOf<ObjectPool>();
  TypeOf<PoolableObjectInfo>();
  // The managers of later subsystems.
  TypeOf<GuiManager>();
  TypeOf<ScreenController>();
  TypeOf<PopupController>();
  TypeOf<InGameController>();
  TypeOf<CanvasHelper>();
  TypeOf<GuiVisualController>();
  TypeOf<AnimatedCell>();
  TypeOf<OffsetCell>();
  TypeOf<OpacityCell>();
  TypeOf<ScaleCell>();
  TypeOf<GuiBaseScreen>();
  TypeOf<GuiBasePopup>();
  TypeOf<TestPopup>();
  TypeOf<TouchManager>();
  TypeOf<LevelsManager>();
}

void ResetGameClassState() {
  ClassState::ResetAll();
  ApplicationManager::ResetClassState();
  KxApplicationStateRegister::ResetClassState();
  GameManager::ResetClassState();
  GUIDMapper::ResetClassState();
  CustomPlayerPrefs::ResetClassState();
  BuildInfo::ResetClassState();
  KxActivity::ResetClassState();
  KxMemoryWarningManager::ResetClassState();
  KxSystemPopupManager::ResetClassState();
  KxVibrationManager::ResetClassState();
  KxAppsflyerManager::ResetClassState();
}

}  // namespace game
