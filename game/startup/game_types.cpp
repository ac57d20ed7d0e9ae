#include "game/startup/game_types.h"

#include "engine/anim/anim_types.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "game/app/app_types.h"
#include "game/app/application_events.h"
#include "game/app/game_manager.h"
#include "game/app/guid_mapper.h"
#include "game/gameplay/gameplay_types.h"
#include "game/persistence/custom_player_prefs.h"
#include "game/persistence/persistence_types.h"
#include "game/persistence/statistics/statistics_types.h"
#include "game/platform/kx_activity.h"
#include "game/platform/kx_appsflyer_manager.h"
#include "game/platform/kx_memory_warning_manager.h"
#include "game/platform/kx_system_popup_manager.h"
#include "game/platform/kx_vibration_manager.h"
#include "game/platform/platform_types.h"
#include "game/progression/progression_types.h"
#include "game/startup/kx_application_state_register.h"
#include "game/startup/startup_types.h"
#include "game/ui/ui_types.h"
#include "game/util/build_info.h"
#include "game/util/class_state.h"
#include "game/util/util_types.h"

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
  RegisterStatisticsTypes();
  RegisterGameplayTypes();
  RegisterUiTypes();
  RegisterProgressionTypes();
  RegisterStartupTypes();
}

void ResetGameClassState() {
  ClassState::ResetAll();
  ApplicationEvents::ResetClassState();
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
