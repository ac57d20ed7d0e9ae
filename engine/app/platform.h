#pragma once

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
  // The process exit code once the run is over: non-zero when the platform failed at something it
  // was asked to do (writing a screenshot).
  virtual int ExitCode() const { return 0; }
};

}  // namespace engine
