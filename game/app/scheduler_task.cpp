#include "game/app/scheduler_task.h"

#include <algorithm>

#include "game/app/scheduler.h"

namespace game {

float SchedulerTask::GetRemainingTime() const { return std::clamp(Interval - Elapsed, 0.0f, std::max(Interval, 0.0f)); }

void SchedulerTask::CustomUpdate(float deltaTime) {
  Scheduler* scheduler = scheduler_ ? scheduler_ : Scheduler::Instance();
  if (Target.IsGone()) {
    // Its owner was destroyed: it must never run again.
    if (scheduler) scheduler->UnscheduleTask(shared_from_this());
    return;
  }
  if (Target.IsNull() || !Method || Paused) return;
  Elapsed += deltaTime;
  if (Elapsed < Interval) return;
  Elapsed -= Interval;
  // Queued before the call, so a callback that throws still runs only once.
  if (AutoRemove && scheduler) scheduler->UnscheduleTask(shared_from_this());
  Method();
}

}  // namespace game
