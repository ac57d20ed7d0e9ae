#pragma once

namespace game {

// The component and configuration-asset types of the native platform services.
void RegisterPlatformTypes();

}  // namespace game
