#pragma once

#include <concepts>
#include <functional>
#include <utility>

#include "engine/core/event.h"

namespace game {

// Class-level state (singleton registries, cached configuration assets, class-level events) lives
// for the process. Each holder registers how to forget it where it is declared, so that a new run
// inside the same process (a test, a restart) begins as a fresh process would: ResetAll forgets
// everything, with no list of holders anywhere.
class ClassState {
 public:
  static void OnReset(std::function<void()> reset);
  static void ResetAll();
};

// A class-level event (a static member): forgets its subscribers with the rest of the class state.
template <class... Args>
class ClassEvent final : public engine::Event<Args...> {
 public:
  ClassEvent() {
    ClassState::OnReset([this] { this->Clear(); });
  }
  ClassEvent(const ClassEvent&) = delete;
  ClassEvent& operator=(const ClassEvent&) = delete;
};

// A class-level value (a static member): back to its first value with the rest of the class state.
template <class T>
class ClassValue {
 public:
  ClassValue() {
    ClassState::OnReset([this] { value_ = T{}; });
  }
  explicit ClassValue(T initial) requires std::copyable<T> : value_(initial) {
    ClassState::OnReset([this, initial] { value_ = initial; });
  }
  ClassValue(const ClassValue&) = delete;
  ClassValue& operator=(const ClassValue&) = delete;

  ClassValue& operator=(T value) {
    value_ = std::move(value);
    return *this;
  }
  operator const T&() const { return value_; }
  T& Get() { return value_; }
  const T& Get() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

}  // namespace game
