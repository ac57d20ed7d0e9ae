#include "engine/app/frame_pacer.h"

#include <thread>

namespace engine {

FramePacer::FramePacer()
    : FramePacer([] { return Clock::now(); }, [](Clock::time_point t) { std::this_thread::sleep_until(t); }) {}

FramePacer::FramePacer(Now now, SleepUntil sleepUntil) : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {}

float FramePacer::Wait(int targetFrameRate, bool vsync) {
  const bool paced = targetFrameRate > 0 && !vsync;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / (targetFrameRate > 0 ? targetFrameRate : 60)));
  Clock::time_point now = now_();
  if (!started_) {
    started_ = true;
    last_ = now;
    deadline_ = now + period;
    return std::chrono::duration<float>(period).count();
  }
  if (paced) {
    if (now < deadline_) {
      sleepUntil_(deadline_);
      now = now_();
    }
    // Deadlines advance by whole periods so small oversleeps do not add up; a frame that ran long
    // starts the schedule afresh instead of being followed by a burst of short ones.
    deadline_ += period;
    if (deadline_ < now) deadline_ = now + period;
  }
  const float delta = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return delta;
}

}  // namespace engine
