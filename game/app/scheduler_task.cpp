#include "game/app/scheduler_task.h"

#include <algorithm>

#include "game/app/scheduler.h"

namespace game {

float SchedulerTask::GetRemainingTime() const { return std::clamp(Interval - Elapsed, 0.0f, std::max(Interval, 0.0f)); }

void SchedulerTask::CustomUpdate(float deltaTime) {
  if (Target.IsGone()) {
    // Its owner was destroyed: it must never run again.
    LeaveScheduler();
    return;
  }
  if (Target.IsNull() || !Method || Paused || spent_) return;
  Elapsed += deltaTime;
  if (Elapsed < Interval) return;
  Elapsed -= Interval;
  // Spent before the call, so a callback that throws still runs only once.
  if (AutoRemove) {
    spent_ = true;
    LeaveScheduler();
  }
  Method();
}

void SchedulerTask::LeaveScheduler() {
  // A task outside a scheduler has nothing to leave; one inside is held there by *position_.
  if (scheduler_ && active_) scheduler_->UnscheduleTask(*position_);
}

}  // namespace game
