#pragma once

namespace game {

// The component and configuration-asset types of the match.
void RegisterGameplayTypes();

}  // namespace game
