/*
 * Runs whole frames and checks how many 0.02 s physics steps fall into them, that a warmed-up
 * frame allocates nothing, and that destroyed objects outlast rendering. Components count their
 * own callbacks, while delegates on the loop's physics and render events watch the same frames
 * from outside.
 */
#include "engine/core/frame_loop.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/support/allocation_counter.h"

namespace engine {
namespace {

class Counter : public Component {
 public:
  int fixed = 0, updates = 0, lates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lates; }
};

class Ticker : public Component {
 public:
  int ticks = 0;
  void Start() override { StartRoutine(Tick()); }
  // Passes through all three frame-bound waits in turn, so the allocation check covers suspending
  // and resuming at each of them.
  Routine Tick() {
    for (;;) {
      co_await NextFrame{};
      ++ticks;
      co_await NextFixedStep{};
      co_await EndOfFrame{};
    }
  }
};

TEST(FrameLoopTest, PhysicsStepsCatchUpOnScaledTime) {
  Scene scene;
  FrameLoop loop(scene);
  auto* c = scene.CreateGameObject("c")->AddComponent<Counter>();
  int steps = 0;
  loop.OnPhysicsStep += Delegate<void(float)>::Lambda(&steps, 0, [&](float dt) {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    EXPECT_TRUE(scene.GetTime().InFixedStep());
    ++steps;
  });
  for (int i = 0; i < 60; ++i) loop.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(steps, 50) << "one second of frames is fifty 0.02 s steps";
  EXPECT_EQ(c->fixed, 50);
  EXPECT_EQ(c->updates, 60);
  EXPECT_EQ(c->lates, 60);
  EXPECT_NEAR(scene.GetTime().TimeSinceStart(), 1.0, 1e-4);
  EXPECT_EQ(scene.GetTime().FrameCount(), 60);

  scene.GetTime().SetTimeScale(0);
  loop.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(steps, 50) << "no physics while time stands still";
  EXPECT_EQ(scene.GetTime().DeltaTime(), 0.0f);
  EXPECT_NEAR(scene.GetTime().UnscaledDeltaTime(), 1.0f / 60.0f, 1e-7);

  scene.GetTime().SetTimeScale(1);
  loop.RunFrame(10.0f);  // a stall: clamped to the maximum frame time
  EXPECT_LE(scene.GetTime().DeltaTime(), scene.GetTime().MaximumDeltaTime());
  // 17 steps of 0.02 s make 0.34 s of game time; an unclamped stall of ten seconds would have
  // asked for 500.
  EXPECT_LE(steps, 50 + 17);
}

TEST(FrameLoopTest, ASteadyFrameAllocatesNothing) {
  Scene scene;
  FrameLoop loop(scene);
  for (int i = 0; i < 300; ++i) scene.CreateGameObject("c")->AddComponent<Counter>();
  Ticker* t = scene.CreateGameObject("t")->AddComponent<Ticker>();
  int hooks = 0;
  loop.OnPhysicsStep += Delegate<void(float)>::Lambda(&hooks, 0, [&hooks](float) { ++hooks; });
  loop.OnRender += Delegate<void()>::Lambda(&hooks, 1, [&hooks] { ++hooks; });
  HeadlessDriver driver(loop);
  driver.Run(30);  // warm up: starts, routine frames, list capacities
  const long before = engine::test::AllocationCount();
  driver.Run(120);
  EXPECT_EQ(engine::test::AllocationCount() - before, 0);
  // These two bounds keep the allocation check from passing merely because nothing ran during the
  // 150 frames.
  EXPECT_GT(t->ticks, 50);
  EXPECT_GT(hooks, 200);
}

TEST(FrameLoopTest, DestructionHappensAtTheEndOfTheFrame) {
  Scene scene;
  FrameLoop loop(scene);
  GameObject* go = scene.CreateGameObject("doomed");
  Ref<GameObject> ref(go);
  bool aliveAtRender = false;
  // Get still returns the object while it is only marked for destruction, so a null here would
  // mean that it was freed before rendering.
  loop.OnRender += Delegate<void()>::Lambda(&scene, 0, [&] { aliveAtRender = ref.Get() != nullptr; });
  scene.Destroy(go);
  loop.RunFrame(0.016f);
  EXPECT_TRUE(aliveAtRender);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace engine
