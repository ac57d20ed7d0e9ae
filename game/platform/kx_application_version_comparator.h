#pragma once

#include "game/platform/kx_activity.h"

namespace game {

// Whether the installed version is the newest one the store offers.
class KxApplicationVersionComparator {
 public:
  static bool IsCurrentGameVersionLatest() { return !KxActivity::IsNeedUpdate(); }
};

}  // namespace game
