#pragma once

#include <functional>

#include "engine/core/event.h"

namespace game {

// Class-level state (singleton registries, cached configuration assets, class-level events) lives
// for the process. Each holder registers how to forget it, so that a new run inside the same process
// (a test, a restart) begins as a fresh process would.
class ClassState {
 public:
  static void OnReset(std::function<void()> reset);
  static void ResetAll();
};

// A class-level event that forgets its subscribers when class state is reset.
template <class... Args>
class ClassEvent : public engine::Event<Args...> {
 public:
  ClassEvent() {
    ClassState::OnReset([this] { this->Clear(); });
  }
  ClassEvent(const ClassEvent&) = delete;
  ClassEvent& operator=(const ClassEvent&) = delete;
};

}  // namespace game
