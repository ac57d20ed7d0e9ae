#pragma once

namespace game {

// Registers the level progression's types: the levels manager, palettes and skins.
void RegisterProgressionTypes();

}  // namespace game
