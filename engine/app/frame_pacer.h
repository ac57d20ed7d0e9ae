#pragma once

#include <chrono>
#include <functional>

namespace engine {

// Keeps a target frame rate when vertical sync does not: waits out what is left of each frame's
// share of time and reports the real time between frames. The clock and the wait are injectable so
// the pacing can be checked without real time passing.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  using SleepUntil = std::function<void(Clock::time_point)>;

  FramePacer();
  FramePacer(Now now, SleepUntil sleepUntil);

  // Waits for the next frame and returns the seconds since the previous one. `targetFrameRate` <= 0
  // or a vertical sync (`vsync` true, the swap waits instead) means no waiting here.
  float Wait(int targetFrameRate, bool vsync);
  // After a stall the game was meant to sit out (a pause): the next frame counts as one nominal
  // frame instead of the whole gap.
  void Restart() { started_ = false; }

 private:
  Now now_;
  SleepUntil sleepUntil_;
  Clock::time_point last_{};
  Clock::time_point deadline_{};
  bool started_ = false;
};

}  // namespace engine
