#pragma once

namespace game {

// The types of the screen and popup framework and of the screens (game::, beside engine::RegisterUiTypes).
void RegisterUiTypes();

}  // namespace game
