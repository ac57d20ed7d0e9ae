/*
 * Checks that class-level events and values return to their declared state when
 * ClassState::ResetAll runs. A sample struct declares one event and three values, the test changes
 * them all, and a single reset then has to undo every change, including dropping the event's
 * listener.
 */
#include "game/util/class_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/delegate.h"

namespace game {
namespace {

// The way a class declares its class-level state.
struct Radio {
  static ClassEvent<int> OnTuned;
  static ClassValue<int> channel;
  static ClassValue<std::string> station;
  // A move-only type: the reset has to work without copying the value, and it ends up null.
  static ClassValue<std::unique_ptr<int>> cache;
};
ClassEvent<int> Radio::OnTuned;
ClassValue<int> Radio::channel{5};
ClassValue<std::string> Radio::station;
ClassValue<std::unique_ptr<int>> Radio::cache;

TEST(ClassStateTest, EventsAndValuesGoBackToTheirFirstStateOnReset) {
  int heard = 0;
  Radio::OnTuned += engine::Delegate<void(int)>::Lambda(&heard, 0, [&heard](int c) { heard = c; });
  Radio::channel = 9;
  Radio::station = "Gold FM";
  Radio::cache = std::make_unique<int>(3);
  Radio::OnTuned.Raise(static_cast<int>(Radio::channel));
  EXPECT_EQ(heard, 9);
  EXPECT_EQ(Radio::station->size(), 7u);

  ClassState::ResetAll();
  EXPECT_EQ(Radio::OnTuned.Count(), 0u);
  EXPECT_EQ(static_cast<int>(Radio::channel), 5) << "back to its declared value, not to zero";
  EXPECT_EQ(Radio::station.Get(), "");
  EXPECT_EQ(Radio::cache.Get(), nullptr);
}

}  // namespace
}  // namespace game
