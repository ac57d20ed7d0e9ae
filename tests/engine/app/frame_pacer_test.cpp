#include "engine/app/frame_pacer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// A clock that moves only when the pacer sleeps or the "frame" does work.
struct FakeTime {
  Clock::time_point now{};
  std::vector<Clock::time_point> sleeps;
  FramePacer Pacer() {
    return FramePacer([this] { return now; },
                      [this](Clock::time_point t) {
                        sleeps.push_back(t);
                        if (t > now) now = t;
                      });
  }
};

TEST(FramePacerTest, HoldsTheTargetRateWithoutVsyncAndStaysOutOfTheWayWithIt) {
  FakeTime t;
  FramePacer pacer = t.Pacer();
  EXPECT_NEAR(pacer.Wait(60, false), 1.0f / 60, 1e-6f) << "the first frame counts as one nominal frame";
  for (int i = 0; i < 10; ++i) {
    t.now += 5ms;  // the frame's own work
    EXPECT_NEAR(pacer.Wait(60, false), 1.0f / 60, 1e-4f);
  }
  EXPECT_EQ(t.sleeps.size(), 10u);
  // Deadlines advance by whole periods: after 10 frames the clock is 10/60 s on, not more.
  EXPECT_NEAR(std::chrono::duration<double>(t.now - Clock::time_point{}).count(), 10.0 / 60, 1e-6);

  // A long frame is not followed by a burst of short ones.
  t.now += 100ms;
  EXPECT_NEAR(pacer.Wait(60, false), 0.1f, 1e-4f);
  t.now += 1ms;
  EXPECT_NEAR(pacer.Wait(60, false), 1.0f / 60, 1e-4f);

  // With vertical sync, or no target, the pacer only measures.
  t.sleeps.clear();
  t.now += 7ms;
  EXPECT_NEAR(pacer.Wait(60, true), 0.007f, 1e-4f);
  t.now += 3ms;
  EXPECT_NEAR(pacer.Wait(-1, false), 0.003f, 1e-4f);
  EXPECT_TRUE(t.sleeps.empty());

  // After a pause the gap is not handed to the game as one huge frame.
  t.now += 30s;
  pacer.Restart();
  EXPECT_NEAR(pacer.Wait(30, false), 1.0f / 30, 1e-6f);
}

}  // namespace
}  // namespace engine
