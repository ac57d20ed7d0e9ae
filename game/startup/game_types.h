#pragma once

namespace game {

// Registers every component and configuration-asset type of the game, and the engine's, with the
// type registry, so designer data can name them. Call once before content is read.
void RegisterGameTypes();

}  // namespace game
