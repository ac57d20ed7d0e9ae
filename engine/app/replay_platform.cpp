/*
 * Lets the inner platform run, undoes what it did to input and screen size, then applies the
 * recorded resizes and events due by this frame.
 */
#include "engine/app/replay_platform.h"

#include "engine/app/application.h"
#include "engine/input/screen.h"

namespace engine {

// screen_ is read from the member, since the parameter has already been moved from; this needs
// recording_ declared before screen_.
ReplayPlatform::ReplayPlatform(std::unique_ptr<Platform> inner, InputRecording recording)
    : ForwardingPlatform(std::move(inner)), recording_(std::move(recording)), screen_(recording_.screen) {}

void ReplayPlatform::Attach(Application& app) {
  inner_->Attach(app);
  Screen::SetSize(screen_);
  app.GetInput().SetScreenDpi(recording_.dpi);
}

void ReplayPlatform::PumpEvents(Application& app) {
  Input& input = app.GetInput();
  // The inner platform writes into the same Input, so its state is saved here and put back after
  // the pump.
  const Input kept = input;
  inner_->PumpEvents(app);
  input = kept;
  const long long frame = app.GetScene().GetTime().FrameCount();
  // Resizes go first, so events of the same frame meet the new size.
  while (nextResize_ < recording_.resizes.size() && recording_.resizes[nextResize_].frame <= frame)
    screen_ = recording_.resizes[nextResize_++].size;
  Screen::SetSize(screen_);
  while (next_ < recording_.events.size() && recording_.events[next_].frame <= frame)
    input.Apply(recording_.events[next_++].event);
}

float ReplayPlatform::WaitForNextFrame(Application& app) {
  inner_->WaitForNextFrame(app);
  return recording_.frameDelta;
}

}  // namespace engine
