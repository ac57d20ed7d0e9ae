#pragma once

#include <string>

namespace engine {

class Application;

// What lies under the loop: a window with GL, off-screen GL, or nothing at all (headless).
class Platform {
 public:
  virtual ~Platform() = default;

  virtual const char* ModeName() const = 0;
  // Called once by the application that runs on this platform (to hook rendering into its loop).
  virtual void Attach(Application& /*app*/) {}
  // Turns pending platform events into input and application notices (Application::Notify*).
  virtual void PumpEvents(Application& app) = 0;
  // Waits as the frame pacing asks and returns the unscaled seconds since the previous frame.
  virtual float WaitForNextFrame(Application& app) = 0;
  // Shows the rendered frame.
  virtual void Present(Application& /*app*/) {}
  // Device services; false where the platform has none (headless runs have no browser, clipboard
  // or rumble device).
  virtual bool OpenUrl(const std::string& /*url*/) { return false; }
  virtual bool SetClipboardText(const std::string& /*text*/) { return false; }
  // `strength` 0..1 for `milliseconds`, on the first haptic device or rumbling game controller.
  virtual bool Rumble(float /*strength*/, int /*milliseconds*/) { return false; }
  // The process exit code once the run is over: non-zero when the platform failed at something it
  // was asked to do (writing a screenshot).
  virtual int ExitCode() const { return 0; }
};

}  // namespace engine
