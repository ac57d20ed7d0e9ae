#include "game/platform/platform_types.h"

#include "engine/serialize/type_builder.h"
#include "game/platform/kx_appsflyer_settings.h"
#include "game/platform/kx_vibration_settings.h"

namespace game {

void RegisterPlatformTypes() {
  engine::TypeOf<KxAppsflyerSettings>();
  engine::TypeOf<KxVibrationSettings>();
}

}  // namespace game
