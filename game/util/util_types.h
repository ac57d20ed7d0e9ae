#pragma once

namespace game {

// The component and configuration-asset types of the shared utilities (the object pool).
void RegisterUtilTypes();

}  // namespace game
