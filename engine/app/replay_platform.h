#pragma once

#include <cstddef>
#include <memory>

#include "engine/app/forwarding_platform.h"
#include "engine/app/input_recording.h"

namespace engine {

// Runs on another platform and feeds a recording's input instead of the platform's own: each
// event in the frame it was recorded in, the recorded screen size for the game to lay itself out
// in, the recorded length of a frame. The other platform still draws, paces and can be closed; what
// it says of touches, keys and text is dropped.
class ReplayPlatform final : public ForwardingPlatform {
 public:
  ReplayPlatform(std::unique_ptr<Platform> inner, InputRecording recording);

  const InputRecording& Recording() const { return recording_; }
  // Whether every recorded event has been fed.
  bool Finished() const { return next_ == recording_.events.size(); }

  void Attach(Application& app) override;
  void PumpEvents(Application& app) override;
  float WaitForNextFrame(Application& app) override;

 private:
  InputRecording recording_;
  std::size_t next_ = 0;
  std::size_t nextResize_ = 0;
  glm::ivec2 screen_{0};
};

}  // namespace engine
