#pragma once

namespace game {

// Registers the match's component and configuration types, so designer data can name them.
void RegisterGameplayTypes();

}  // namespace game
