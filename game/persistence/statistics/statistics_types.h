#pragma once

namespace game {

// The statistics manager and its settings assets.
void RegisterStatisticsTypes();

}  // namespace game
