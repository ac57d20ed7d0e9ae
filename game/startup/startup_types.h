#pragma once

namespace game {

// The application manager.
void RegisterStartupTypes();

}  // namespace game
