#pragma once

#include <functional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/java/java_value.h"

namespace game {

// One system callback wrapped for the plugin: the callback, the kinds of values it takes, and when
// it runs. Whatever thread the plugin calls from, the callback runs on the main thread: at once when
// the call arrives there with a negative delay, otherwise through the scheduler's guarded, bounded
// hand-off after the delay in real time (0 for a call from another thread; a call made before the
// scheduler exists waits for it). Values that do not fit the callback (count or kinds) are logged
// and the callback does not run.
class KxAndroidCallback {
 public:
  KxAndroidCallback() = default;

  template <class... A>
  void Setup(engine::Delegate<void(A...)> callback, float t) {
    time = t;
    kinds_ = {KindOf<std::decay_t<A>>()...};
    description_ = callback.ToString();
    proxyCallback_ = nullptr;
    if (!callback) return;
    proxyCallback_ = [callback](std::span<const engine::JavaValue> values) {
      Apply(callback, values, std::index_sequence_for<A...>{});
    };
  }

  // Whether there is a callback to run.
  bool HasProxyCallback() const { return static_cast<bool>(proxyCallback_); }
  float Time() const { return time; }
  // The kinds of values the callback takes, in order.
  const std::vector<engine::JavaKind>& Kinds() const { return kinds_; }

  void DynamicInvoke(std::span<const engine::JavaValue> args) const;

 private:
  template <class V>
  static constexpr engine::JavaKind KindOf() {
    if constexpr (std::is_same_v<V, bool>) {
      return engine::JavaKind::Bool;
    } else if constexpr (std::is_same_v<V, int>) {
      return engine::JavaKind::Int;
    } else {
      static_assert(std::is_same_v<V, std::string>, "plugin callbacks take bool, int and string values");
      return engine::JavaKind::String;
    }
  }
  template <class V>
  static decltype(auto) ValueOf(const engine::JavaValue& v) {
    if constexpr (std::is_same_v<V, bool>) {
      return v.AsBool();
    } else if constexpr (std::is_same_v<V, int>) {
      return v.AsInt();
    } else {
      return v.AsString();
    }
  }
  template <class... A, std::size_t... I>
  static void Apply(const engine::Delegate<void(A...)>& callback,
                    [[maybe_unused]] std::span<const engine::JavaValue> values, std::index_sequence<I...>) {
    callback(ValueOf<std::decay_t<A>>(values[I])...);
  }
  bool Fits(std::span<const engine::JavaValue> args) const;

  std::function<void(std::span<const engine::JavaValue>)> proxyCallback_;
  float time = -1;  // negative: at once
  std::vector<engine::JavaKind> kinds_;
  std::string description_;
};

}  // namespace game
