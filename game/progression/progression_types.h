#pragma once

namespace game {

// The types of level progression.
void RegisterProgressionTypes();

}  // namespace game
