#pragma once

#include "engine/core/event.h"

namespace engine {

class Scene;

// One frame, in a fixed order, the same in every mode:
//   1. platform events (OnPlatformEvents);
//   2. zero or more fixed physics steps catching up on the frame's scaled time: FixedUpdate, the
//      simulation and its contact reports (OnPhysicsStep), routines waiting for the step; then,
//      once whether or not a step ran, OnPhysicsStepsDone (where moving bodies are posed for drawing);
//   3. Update, then routines waiting for the next frame or a delay;
//   4. LateUpdate, rendering (OnRender), routines waiting for the end of the frame;
//   5. deferred destruction.
class FrameLoop {
 public:
  explicit FrameLoop(Scene& scene);

  void RunFrame(float unscaledDelta);
  Scene& GetScene() { return scene_; }

  // Most physics steps one frame may run; the rest of the time is dropped, not owed.
  int MaxStepsPerFrame() const { return maxStepsPerFrame_; }
  void SetMaxStepsPerFrame(int steps) { maxStepsPerFrame_ = steps < 1 ? 1 : steps; }

  Event<> OnPlatformEvents;
  Event<float> OnPhysicsStep;
  Event<> OnPhysicsStepsDone;
  Event<> OnRender;

 private:
  Scene& scene_;
  int maxStepsPerFrame_ = 20;
};

// Drives a loop with a fixed frame delta and no window: for tests and simulation.
class HeadlessDriver {
 public:
  explicit HeadlessDriver(FrameLoop& loop, float frameDelta = 1.0f / 60.0f) : loop_(loop), delta_(frameDelta) {}

  void Run(int frames);
  // Runs until `done` returns true or `maxFrames` have run; returns whether `done` was met.
  template <class F>
  bool RunUntil(F&& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      loop_.RunFrame(delta_);
    }
    return done();
  }
  float FrameDelta() const { return delta_; }

 private:
  FrameLoop& loop_;
  float delta_;
};

}  // namespace engine
