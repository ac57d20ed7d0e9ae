/*
 * Tests when scheduled calls fire, how they are matched for cancelling, pausing and rescheduling,
 * and what happens once their owner or scheduler is gone. Most tests advance time by hand through
 * FrameStep, which takes game and real time separately; two run a real frame loop. Callbacks
 * append names to a log, so both the number and the order of calls can be checked. A newly added
 * task joins the active list at the next step, and that step's time already counts for it. The
 * test outside the fixture drives tasks directly, with no scheduler at all.
 */
#include "game/app/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/util/class_state.h"

namespace game {
namespace {

using Callback = Scheduler::Callback;

// Class state is reset before the scene becomes active and the scheduler is added, so each test
// starts with its own scheduler and an empty log.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClassState::ResetAll();
    engine::Log::SetDevelopmentBuild(true);
    scene.SetAsActive();
    scheduler = scene.CreateGameObject("Scheduler")->AddComponent<Scheduler>();
  }

  // A callback that appends `name` to the log; equal to every other Note with the same name.
  Callback Note(const std::string& name) {
    // Closures cannot be compared, so the address of the log and the hash of the name serve as the
    // callback's identity. That lets a test cancel or pause a call with a freshly built Note.
    return Callback::Lambda(&fired, std::hash<std::string>{}(name), [this, name] { fired.push_back(name); });
  }
  int Count(const std::string& name) const { return static_cast<int>(std::count(fired.begin(), fired.end(), name)); }
  void Step(float game, float real) { scheduler->FrameStep(game, real); }
  void Step(float dt) { Step(dt, dt); }

  engine::Scene scene;
  Scheduler* scheduler = nullptr;
  std::vector<std::string> fired;
  // Only the addresses of these ints are used, as owners whose destruction the scheduler has no
  // way to notice.
  int owner = 0;
  int otherOwner = 0;
};

TEST_F(SchedulerTest, ADelayedCallFiresOnceAboutTwoSecondsLaterInTheRealLoop) {
  engine::FrameLoop loop(scene);
  engine::HeadlessDriver driver(loop, 1.0f / 60);
  driver.Run(1);
  // One frame has already run, so the call is due about 2 + 1/60 s after the start. The limit of
  // 200 frames is about 3.3 s.
  scheduler->CallMethodWithDelay(&owner, Note("f"), 2.0f, false);
  const bool firedInTime = driver.RunUntil([&] { return Count("f") == 1; }, 200);
  ASSERT_TRUE(firedInTime);
  EXPECT_NEAR(scene.GetTime().TimeSinceStart(), 2.0 + 1.0 / 60, 2.0 / 60);
  // Another 120 frames is two more seconds, enough for a second firing if the task had wrongly
  // repeated.
  driver.Run(120);
  EXPECT_EQ(Count("f"), 1);
  EXPECT_EQ(scheduler->ActiveCount(), 0u) << "a one-shot task is gone after it fired";
}

TEST_F(SchedulerTest, GameTimeStandsStillAtTimeScaleZeroWhileRealTimeRuns) {
  engine::FrameLoop loop(scene);
  engine::HeadlessDriver driver(loop, 0.1f);
  scene.GetTime().SetTimeScale(0);
  scheduler->CallMethodWithDelay(&owner, Note("game"), 1.0f, false);
  scheduler->CallMethodWithDelay(&owner, Note("real"), 1.0f, true);
  // Ten frames of 0.1 s make up the delay; the eleventh leaves room for rounding.
  driver.Run(11);
  EXPECT_EQ(Count("real"), 1);
  EXPECT_EQ(Count("game"), 0);
  driver.Run(100);
  EXPECT_EQ(Count("game"), 0);
}

TEST_F(SchedulerTest, SchedulingTheSameRepeatingCallAgainRestartsItsPeriod) {
  engine::ScopedLogCapture log;
  scheduler->ScheduleMethod(&owner, Note("tick"), 1.0f, false);
  Step(0.6f);
  scheduler->ScheduleMethod(&owner, Note("tick"), 1.0f, false);
  EXPECT_EQ(log.Count("Scheduler: update interval for method <lambda> from: 1 to: 1"), 1);
  EXPECT_EQ(scheduler->ActiveCount(), 1u);
  // Without the restart the elapsed time would now be 0.6 + 0.6 = 1.2 and the call would fire.
  // With it the count is 0.6, and the 0.5 that follows brings it to 1.1.
  Step(0.6f);
  EXPECT_EQ(Count("tick"), 0) << "the period started again at the second call";
  Step(0.5f);
  EXPECT_EQ(Count("tick"), 1);
  scheduler->ScheduleMethod(&otherOwner, Note("tick"), 1.0f, false);
  // A step of zero length activates the new task without moving any clock.
  Step(0.0f);
  EXPECT_EQ(scheduler->ActiveCount(), 2u) << "another owner's call is a task of its own";
}

// Unlike ScheduleMethod, which updates a matching task in place, a delayed call with the same
// owner and callback is added beside the earlier one.
TEST_F(SchedulerTest, DelayedCallsAreNotMergedAndFireInCreationOrder) {
  scheduler->CallMethodWithDelay(&owner, Note("b"), 0.0f, false);
  scheduler->CallMethodWithDelay(&owner, Note("a"), 0.0f, false);
  scheduler->CallMethodWithDelay(&owner, Note("b"), 0.0f, false);
  Step(0.016f);
  EXPECT_EQ(fired, (std::vector<std::string>{"b", "a", "b"}));
  Step(0.016f);
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(SchedulerTest, CancellingBeforeTheNextStepMeansNeverRunning) {
  scheduler->CallMethodWithDelay(&owner, Note("f"), 0.0f, false);
  scheduler->ScheduleMethod(&owner, Note("g"), 0.0f, false);
  scheduler->CallMethodWithDelay(&otherOwner, Note("f"), 0.0f, false);
  // Matches by owner, not by callback: the other owner's equal Note survives.
  scheduler->UnscheduleAllMethodForTarget(&owner);
  Step(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"f"})) << "only the other owner's call ran";

  scheduler->ScheduleMethod(&owner, Note("g"), 0.0f, false);
  Step(0.1f);
  scheduler->UnscheduleMethod(&owner, Note("g"));
  scheduler->UnscheduleMethod(&owner, Note("g"));  // twice: harmless
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(Count("g"), 1);

  // Cancelled and scheduled again before the next step: the new schedule stands.
  scheduler->ScheduleMethod(&owner, Note("h"), 0.0f, false);
  Step(0.1f);
  scheduler->UnscheduleMethod(&owner, Note("h"));
  scheduler->ScheduleMethod(&owner, Note("h"), 0.0f, false);
  Step(0.1f);
  Step(0.1f);
  // One run before the cancellation and two after it. A higher count would mean the cancelled
  // schedule was still running beside the new one.
  EXPECT_EQ(Count("h"), 3);
}

// Cancelling from inside a callback does not take a task out of the walk in progress, so a
// callback may still run once after another callback has cancelled it in the same step.
TEST_F(SchedulerTest, ATaskCancelledDuringTheWalkStillRunsLaterInThatWalk) {
  scheduler->CallMethodWithDelay(&owner,
                                 Callback::Lambda(&owner, 1,
                                                  [&] {
                                                    fired.push_back("cancel");
                                                    scheduler->UnscheduleMethod(&owner, Note("victim"));
                                                  }),
                                 0.0f, false);
  // Added second, so it comes after the cancelling call in the walk. With an interval of zero it
  // would run in all three steps if the cancellation had no effect.
  scheduler->ScheduleMethod(&owner, Note("victim"), 0.0f, false);
  Step(0.1f);
  Step(0.1f);
  Step(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"cancel", "victim"}));
}

TEST_F(SchedulerTest, RepeatingTasksKeepTheirCreditAndFireOncePerStep) {
  scheduler->ScheduleMethod(&owner, Note("p"), 0.5f, false);
  Step(0.0f);  // becomes active
  Step(1.2f);
  EXPECT_EQ(Count("p"), 1) << "at most once per step";
  // The first firing leaves 1.2 - 0.5 = 0.7. This step makes 0.71, which fires again and leaves
  // 0.21, too little for the next step.
  Step(0.01f);
  EXPECT_EQ(Count("p"), 2) << "0.7 s of credit carried over";
  Step(0.01f);
  EXPECT_EQ(Count("p"), 2);
  // Every step for an interval of zero.
  scheduler->ScheduleMethod(&owner, Note("each"));
  for (int i = 0; i < 5; ++i) Step(0.016f);
  EXPECT_EQ(Count("each"), 5);
}

TEST_F(SchedulerTest, PausingFreezesTheRemainingTime) {
  // The returned task is kept so that its remaining time can still be read after it has fired.
  auto task = scheduler->CallMethodWithDelay(&owner, Note("f"), 3.0f, false);
  EXPECT_FLOAT_EQ(task->GetRemainingTime(), 3.0f);
  Step(1.0f);
  EXPECT_FLOAT_EQ(task->GetRemainingTime(), 2.0f);
  scheduler->PauseAllMethodForTarget(&owner);
  for (int i = 0; i < 5; ++i) Step(1.0f);
  EXPECT_FLOAT_EQ(task->GetRemainingTime(), 2.0f);
  EXPECT_EQ(Count("f"), 0);
  scheduler->UnpauseAllMethodForTarget(&owner);
  Step(1.5f);
  EXPECT_FLOAT_EQ(task->GetRemainingTime(), 0.5f);
  scheduler->PauseMethod(&owner, Note("f"));
  Step(1.0f);
  scheduler->UnpauseMethod(&owner, Note("f"));
  // Elapsed time goes from 2.5 to 3.5, past the 3 s delay; the paused second in between was not
  // counted.
  Step(1.0f);
  EXPECT_EQ(Count("f"), 1);
  EXPECT_FLOAT_EQ(task->GetRemainingTime(), 2.5f) << "0.5 s of excess carried into the next period";
  task->Elapsed = 10;
  EXPECT_FLOAT_EQ(task->GetRemainingTime(), 0.0f) << "never below zero";
}

TEST_F(SchedulerTest, TasksOfADestroyedOwnerNeverRunAndNullOwnersNeverRun) {
  engine::GameObject* pile = scene.CreateGameObject("pile");
  scheduler->CallMethodWithDelay(pile, Note("spawn"), 0.5f, false);
  scheduler->CallMethodWithDelay(nullptr, Note("orphan"), 0.0f, false);
  Step(0.1f);
  scene.Destroy(pile);
  // The delay of 0.5 s has passed by now, so only the owner check keeps the call from running.
  Step(1.0f);  // pending destruction counts as gone
  scene.FlushDestroyed();
  Step(1.0f);
  EXPECT_EQ(Count("spawn"), 0);
  EXPECT_EQ(Count("orphan"), 0);
  // The destroyed owner's task has been dropped, whereas a null owner merely keeps its task from
  // running.
  EXPECT_EQ(scheduler->ActiveCount(), 1u) << "the null-owner task stays until cancelled";
  scheduler->UnscheduleAllMethodForTarget(nullptr);
  Step(0.1f);
  EXPECT_EQ(scheduler->ActiveCount(), 0u);
}

TEST_F(SchedulerTest, ACallbackThatThrowsDoesNotStopTheOthers) {
  engine::ScopedLogCapture log;
  scheduler->CallMethodWithDelay(&owner, Callback::Lambda(&owner, 9, [] { throw std::runtime_error("boom"); }), 0,
                                 false);
  scheduler->CallMethodWithDelay(&owner, Note("after"), 0.0f, false);
  Step(0.1f);
  // A second step shows that the throwing task was finished too: had it stayed scheduled, the
  // error would be logged twice.
  Step(0.1f);
  EXPECT_EQ(Count("after"), 1);
  EXPECT_EQ(log.Count("boom"), 1) << "reported, and the one-shot task fired once";
}

// A task driven by hand, outside any scheduler, as a component might keep one by value.
TEST(SchedulerTaskTest, ATaskOutsideASchedulerRunsWithoutOneAndFiresOnce) {
  ClassState::ResetAll();
  engine::Scene scene;
  scene.SetAsActive();
  int owner = 0;
  int calls = 0;
  SchedulerTask oneShot(&owner, Scheduler::Callback::Lambda(&calls, 0, [&] { ++calls; }), 0.5f, false, true);
  EXPECT_NO_THROW(oneShot.CustomUpdate(0.3f));
  // Elapsed time reaches 0.6 here and passes the 0.5 s delay.
  EXPECT_NO_THROW(oneShot.CustomUpdate(0.3f));
  EXPECT_EQ(calls, 1);
  // No scheduler is there to remove the task, so it has to remember by itself that it has fired.
  oneShot.CustomUpdate(1.0f);
  EXPECT_EQ(calls, 1) << "a one-shot task fires once";

  SchedulerTask repeating(&owner, Scheduler::Callback::Lambda(&calls, 1, [&] { ++calls; }), 0.5f, false);
  repeating.CustomUpdate(0.5f);
  // Each update lands exactly on the interval, which counts as due: two more calls on top of the
  // first make three.
  repeating.CustomUpdate(0.5f);
  EXPECT_EQ(calls, 3);

  engine::GameObject* pile = scene.CreateGameObject("pile");
  SchedulerTask orphaned(pile, Scheduler::Callback::Lambda(&calls, 2, [&] { ++calls; }), 0.0f, false, true);
  scene.Destroy(pile);
  // With no delay the call would be due at once; the owner, destroyed but not yet flushed, is what
  // stops it.
  EXPECT_NO_THROW(orphaned.CustomUpdate(1.0f));
  EXPECT_EQ(calls, 3);
  // InstanceIfExist looks without creating, so the check does not itself bring a scheduler into
  // being.
  EXPECT_EQ(Scheduler::InstanceIfExist(), nullptr) << "no scheduler was made for tasks that have none";
  EXPECT_EQ(scene.Find("AutoSingletons"), nullptr);
  ClassState::ResetAll();
}

TEST_F(SchedulerTest, ATaskKeptAfterItsSchedulerIsGoneDoesNotReachIt) {
  auto task = scheduler->CallMethodWithDelay(&owner, Note("late"), 5.0f, false);
  Step(1.0f);
  scene.Destroy(scheduler->GetGameObject());
  scene.FlushDestroyed();
  // 1 + 5 s passes the 5 s delay, so the callback still runs, but the task must not touch the
  // destroyed scheduler. The fixture's own pointer is dangling from here on.
  EXPECT_NO_THROW(task->CustomUpdate(5.0f));
  EXPECT_EQ(Count("late"), 1);
}

}  // namespace
}  // namespace game
