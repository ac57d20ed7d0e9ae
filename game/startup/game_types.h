#pragma once

namespace game {

// Registers every component and configuration-asset type of the game, and the engine's, with the
// type registry, so designer data can name them. Call once before content is read.
void RegisterGameTypes();

// Forgets all class-level state (singletons, cached assets, class-level events, native-service
// facades): the next start-up in this process begins as in a fresh process.
void ResetGameClassState();

}  // namespace game
