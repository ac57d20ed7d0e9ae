#pragma once

namespace engine {

// The thread that runs the frame loop. Until the application names it, the thread that started
// the process.
class MainThread {
 public:
  static bool IsCurrent();
  // Makes the calling thread the main thread.
  static void SetCurrent();
};

}  // namespace engine
