#include "game/util/class_state.h"

#include <vector>

namespace game {

namespace {
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
}  // namespace

void ClassState::OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ClassState::ResetAll() {
  // A reset may touch another holder for the first time and register it; that one is fresh anyway.
  const std::vector<std::function<void()>> resets = Resets();
  for (const auto& r : resets) r();
}

}  // namespace game
