/*
 * Moves the scene's clock on, then lets the scene, its routines and the event subscribers act on
 * that clock in turn.
 */
#include "engine/core/frame_loop.h"

#include "engine/core/scene.h"

namespace engine {

FrameLoop::FrameLoop(Scene& scene) : scene_(scene) {}

void FrameLoop::RunFrame(float unscaledDelta) {
  Time& time = scene_.GetTime();
  RoutineRunner& routines = scene_.Routines();
  time.BeginFrame(unscaledDelta);

  OnPlatformEvents.Raise();

  const double step = time.FixedDeltaTime();
  int steps = 0;
  // A small tolerance keeps 0.02 s steps from drifting one frame late through rounding.
  while (time.FixedTime() + step <= time.FrameTimeSinceStart() + 1e-7) {
    // The cap is tested before a step runs, so a cap of 20 allows 20 steps and drops the backlog
    // when a 21st is due.
    if (steps == maxStepsPerFrame_) {
      time.DropFixedBacklog();
      break;
    }
    ++steps;
    time.BeginFixedStep();
    scene_.RunStarts();
    scene_.RunFixedUpdate();
    OnPhysicsStep.Raise(time.FixedDeltaTime());
    routines.ResumeFixedStep();
    time.EndFixedStep();
  }
  OnPhysicsStepsDone.Raise();

  // Repeated after the loop, since a short frame may run no fixed step.
  scene_.RunStarts();
  scene_.RunUpdate();
  routines.ResumeFrame();

  scene_.RunLateUpdate();
  OnRender.Raise();
  routines.ResumeEndOfFrame();

  scene_.FlushDestroyed();
}

void HeadlessDriver::Run(int frames) {
  for (int i = 0; i < frames; ++i) loop_.RunFrame(delta_);
}

}  // namespace engine
