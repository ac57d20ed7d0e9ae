#pragma once

namespace game {

// The designer-data types of the game's sounds.
void RegisterAudioTypes();

}  // namespace game
