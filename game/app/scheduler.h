#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/scheduler_target.h"
#include "game/app/scheduler_task.h"
#include "game/util/singleton_component.h"

namespace game {

// Delayed and repeating calls in frame time, the game's only timer. Once per frame it merges the
// tasks added since the last step, drops the cancelled ones, and serves the rest in order.
//
// Threads: CallMethodWithDelay and CallOnMainThread may be called from any thread (the plugin
// bridge hands callbacks to the main thread with them); everything else, and every callback, runs on
// the main thread.
class Scheduler final : public SingletonComponent<Scheduler> {
 public:
  using Callback = engine::Delegate<void()>;
  using TaskPtr = std::shared_ptr<SchedulerTask>;

  // A repeating task; an existing one of the same owner and callback gets the new interval and starts
  // its period again instead.
  void ScheduleMethod(SchedulerTarget target, Callback selector, float pInterval, bool isNeedUnscaledDeltaTime);
  // Every frame, in game time.
  void ScheduleMethod(SchedulerTarget target, Callback selector);
  // A one-shot task; the same call can be pending several times.
  TaskPtr CallMethodWithDelay(SchedulerTarget target, Callback selector, float delay, bool isNeedUnscaledDeltaTime);

  // At most this many handed-over calls wait for the main thread at once: a plugin thread that calls
  // back faster than frames come must not grow the game without end.
  static constexpr std::size_t kMaxWaitingCalls = 1024;

  // From any thread: hands the call to the scheduler, to run once on the main thread after `delay`
  // seconds of real time (0: the next frame). A call made while no scheduler runs waits for the next
  // one. Never blocks: false, and nothing will run, when kMaxWaitingCalls calls wait already; such
  // drops are counted and said in one line on the main thread (at most once a second). The target
  // must not be an engine object (its liveness cannot be read off the main thread); a plain key
  // never expires, so the call survives scene changes.
  static bool CallOnMainThread(SchedulerTarget target, Callback selector, float delay);

  void UnscheduleMethod(SchedulerTarget target, const Callback& selector);
  void UnscheduleAllMethodForTarget(SchedulerTarget target);
  void UnscheduleTask(const TaskPtr& unTask);

  void PauseMethod(SchedulerTarget target, const Callback& selector);
  void UnpauseMethod(SchedulerTarget target, const Callback& selector);
  void PauseAllMethodForTarget(SchedulerTarget target);
  void UnpauseAllMethodForTarget(SchedulerTarget target);

  // The frame step with this frame's game and real delta times; Update calls it.
  void FrameStep(float gameDeltaTime, float realDeltaTime);

  std::size_t ActiveCount() const { return schedulers.size(); }
  // The active tasks, in the order they run (for diagnostics; calls added this frame join at the
  // next frame step).
  const std::list<TaskPtr>& ActiveTasks() const { return schedulers; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<Scheduler>& t);

 private:
  template <class F>
  void ForEachTask(F&& f);
  // A task appended to the list of additions: a spare one made over when there is one.
  TaskPtr Add(SchedulerTarget target, Callback selector, float interval, bool isNeedUnscaledDeltaTime, bool autoRemove);

  std::list<TaskPtr> schedulers;
  std::list<TaskPtr> addList;  // guarded by addMutex
  std::vector<TaskPtr> removeList;
  std::vector<std::list<TaskPtr>::iterator> removedScratch;
  // Ended tasks nobody else holds, kept with their list nodes so that delayed calls made in every
  // frame of a match allocate nothing; guarded by addMutex.
  std::list<TaskPtr> spare;
  std::mutex addMutex;
  std::chrono::steady_clock::time_point lastDropReport;
};

}  // namespace game
