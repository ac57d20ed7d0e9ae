#pragma once

#include <memory>

#include "engine/app/forwarding_platform.h"
#include "engine/app/input_recording.h"
#include "engine/input/input_event.h"

namespace engine {

// Runs on another platform and keeps the input it feeds, frame by frame; every frame lasts
// `frameDelta` of game time whatever the clock says, so the run can be played again exactly
// (ReplayPlatform). Input that the game itself adds (an autopilot's taps) is not the platform's and is
// not kept.
class RecordingPlatform final : public ForwardingPlatform, private InputTape {
 public:
  RecordingPlatform(std::unique_ptr<Platform> inner, float frameDelta);

  const InputRecording& Recording() const { return recording_; }

  void PumpEvents(Application& app) override;
  float WaitForNextFrame(Application& app) override;

 private:
  void Record(const InputEvent& event) override;

  InputRecording recording_;
  long long frame_ = 0;
  bool started_ = false;
};

}  // namespace engine
