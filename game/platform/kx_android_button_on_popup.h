#pragma once

#include <cstdint>
#include <string>

#include "engine/core/delegate.h"

namespace game {

// One button of a native popup.
struct KxAndroidButtonOnPopup {
  enum class ButtonIndex : std::int32_t { Positive = 0, Negative = 1, Neutral = 2 };

  std::string label;
  engine::Delegate<void()> clickCallback;  // may be null
  ButtonIndex index = ButtonIndex::Positive;
};

}  // namespace game
