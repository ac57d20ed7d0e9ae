/*
 * Asks the engine for the type description of each platform component and settings asset and
 * discards the result, so the calls are made for their effect alone. A new type of this kind needs
 * its own line in the list.
 */
#include "game/platform/platform_types.h"

#include "engine/serialize/type_builder.h"
#include "game/platform/game_services_settings.h"
#include "game/platform/kx_appsflyer_settings.h"
#include "game/platform/kx_gpgs_settings.h"
#include "game/platform/kx_notification_settings.h"
#include "game/platform/kx_splash_screen.h"
#include "game/platform/kx_splash_settings.h"
#include "game/platform/kx_vibration_settings.h"

namespace game {

void RegisterPlatformTypes() {
  engine::TypeOf<KxAppsflyerSettings>();
  engine::TypeOf<KxVibrationSettings>();
  engine::TypeOf<KxGPGSSettings>();
  engine::TypeOf<KxNotificationSettings>();
  engine::TypeOf<KxSplashSettings>();
  engine::TypeOf<KxSplashScreen>();
  engine::TypeOf<GameServicesSettings>();
}

}  // namespace game
