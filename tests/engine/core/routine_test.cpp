/*
 * Checks where in the frame a suspended routine resumes and what ends it: a stop, the loss or
 * deactivation of its owner, or an exception. Routines write to the journal when they resume, and
 * guards held as coroutine locals count how many frames were destroyed. The fixture ties one
 * runner to a scene and a loop, and the scene's routine count shows that ended routines are also
 * taken off the list.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "test_components.h"

namespace engine::test {
namespace {

// Marks the frame phases in the journal so a routine's resume point can be read off.
class PhaseMarker : public Component {
 public:
  Journal* journal = nullptr;
  void FixedUpdate() override { journal->Add("fixed"); }
  void Update() override { journal->Add("update"); }
  void LateUpdate() override { journal->Add("late"); }
};

// A suspended coroutine keeps its locals until its frame is destroyed, so this destructor shows
// the moment when that happens.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

class Runner : public Component {
 public:
  Journal* journal = nullptr;
  int guardsDestroyed = 0;

  Routine Waits() {
    journal->Add("begin");
    co_await NextFrame{};
    journal->Add("after-next-frame");
    co_await NextFixedStep{};
    journal->Add("after-fixed-step");
    co_await EndOfFrame{};
    journal->Add("end-of-frame");
  }
  // A counter from outside is needed when the runner itself gets destroyed, since guardsDestroyed
  // goes with it.
  Routine Forever(int* destroyed = nullptr) {
    Guard g{destroyed ? destroyed : &guardsDestroyed};
    for (;;) co_await NextFrame{};
  }
  Routine Delay(double scaled, double real) {
    co_await Seconds{scaled};
    journal->Add("scaled");
    co_await RealSeconds{real};
    journal->Add("real");
  }
  // Takes a pointer because the handle exists only once StartRoutine has returned; it is read
  // after the first wait, when the caller has stored it.
  Routine StopsItself(RoutineHandle* self) {
    Guard g{&guardsDestroyed};
    co_await NextFrame{};
    // The frame cannot be destroyed while its own code is running, so the stop takes effect when
    // the next wait suspends it.
    StopRoutine(*self);
    journal->Add("still running until the next wait");
    co_await NextFrame{};
    journal->Add("never");
  }
  Routine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("routine failure");
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner = scene.CreateGameObject("runner")->AddComponent<Runner>();
    runner->journal = &journal;
  }
  Journal journal;
  Scene scene;
  FrameLoop loop{scene};
  Runner* runner = nullptr;
};

TEST_F(RoutineTest, EachWaitResumesAtItsPlaceInTheFrame) {
  scene.CreateGameObject("marker")->AddComponent<PhaseMarker>()->journal = &journal;
  loop.RunFrame(0.01f);  // no physics step yet
  journal.Clear();
  runner->StartRoutine(runner->Waits());
  EXPECT_EQ(journal.Joined(), "begin") << "a routine runs at once up to its first wait";
  journal.Clear();
  loop.RunFrame(0.01f);  // fixed time reaches 0.02: one step
  // The wait for a fixed step begins after this frame's physics is over, so it can only resume in
  // the next frame.
  EXPECT_EQ(journal.Joined(), "fixed update after-next-frame late");
  journal.Clear();
  loop.RunFrame(0.02f);
  EXPECT_EQ(journal.Joined(), "fixed after-fixed-step update late end-of-frame");
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, StoppingAndDestroyingTheOwnerDestroyTheFrame) {
  RoutineHandle h = runner->StartRoutine(runner->Forever());
  EXPECT_TRUE(runner->IsRoutineRunning(h));
  loop.RunFrame(0.02f);
  runner->StopRoutine(h);
  EXPECT_FALSE(runner->IsRoutineRunning(h));
  EXPECT_EQ(runner->guardsDestroyed, 1);
  runner->StopRoutine(h);  // a second stop is harmless
  EXPECT_EQ(runner->guardsDestroyed, 1);

  int ended = 0;
  runner->StartRoutine(runner->Forever(&ended));
  runner->StartRoutine(runner->Forever(&ended));
  scene.Destroy(runner->GetGameObject());
  // Destroy only marks the owner, so both routines are still listed until the flush.
  EXPECT_EQ(scene.Routines().Count(), 2u);
  scene.FlushDestroyed();
  EXPECT_EQ(ended, 2) << "each routine's locals were destroyed";
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutines) {
  runner->StartRoutine(runner->Forever());
  // Unlike destruction, deactivation ends the routines at once, without waiting for the end of a
  // frame.
  runner->GetGameObject()->SetActive(false);
  EXPECT_EQ(runner->guardsDestroyed, 1);
  EXPECT_EQ(scene.Routines().Count(), 0u);
  ScopedLogCapture log;
  EXPECT_FALSE(runner->StartRoutine(runner->Forever())) << "inactive objects run no routines";
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(RoutineTest, ScaledDelaysStopWithTimeAndRealDelaysDoNot) {
  runner->StartRoutine(runner->Delay(0.5, 0.5));
  scene.GetTime().SetTimeScale(0);
  // Twelve real seconds pass here, yet the 0.5 s scaled wait makes no progress.
  for (int i = 0; i < 120; ++i) loop.RunFrame(0.1f);
  EXPECT_EQ(journal.Joined(), "") << "game time stands still";
  scene.GetTime().SetTimeScale(1);
  loop.RunFrame(0.25f);
  EXPECT_EQ(journal.Joined(), "");
  // 0.25 + 0.25 reaches exactly 0.5, as both are exact in binary, so the delay is due in this
  // frame and not in the one before.
  loop.RunFrame(0.25f);
  EXPECT_EQ(journal.Joined(), "scaled");
  scene.GetTime().SetTimeScale(0);
  // The real wait began only when the scaled one ended, so the twelve seconds before do not count.
  // 0.3 s is too short and 0.6 s is enough, although game time is stopped again.
  loop.RunFrame(0.3f);
  loop.RunFrame(0.3f);
  EXPECT_EQ(journal.Joined(), "scaled real");
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
  RoutineHandle h;
  h = runner->StartRoutine(runner->StopsItself(&h));
  loop.RunFrame(0.01f);
  EXPECT_EQ(journal.Joined(), "still running until the next wait");
  EXPECT_EQ(runner->guardsDestroyed, 1);
  // A further frame would reach the last journal entry if the stopped routine were still
  // scheduled.
  loop.RunFrame(0.01f);
  EXPECT_EQ(journal.Joined(), "still running until the next wait");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutine) {
  ScopedLogCapture log;
  runner->StartRoutine(runner->Throws());
  // Started after the failing routine, so it shows that the exception does not keep its neighbour
  // from being resumed.
  runner->StartRoutine(runner->Delay(0.0, 0.0));
  loop.RunFrame(0.01f);
  EXPECT_EQ(log.Count("routine failure"), 1);
  loop.RunFrame(0.01f);
  EXPECT_EQ(journal.Joined(), "scaled real");
  EXPECT_EQ(scene.Routines().Count(), 0u);
}

}  // namespace
}  // namespace engine::test
