#pragma once

#include <functional>

namespace game {

// Class-level state (singleton registries, cached configuration assets, class-level events) lives
// for the process. Each holder registers how to forget it, so that a new run inside the same process
// (a test, a restart) begins as a fresh process would.
class ClassState {
 public:
  static void OnReset(std::function<void()> reset);
  static void ResetAll();
};

}  // namespace game
