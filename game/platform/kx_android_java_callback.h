#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/java/java_proxy.h"
#include "game/platform/kx_android_callback.h"

namespace game {

// Wraps system callbacks into callback proxies: objects of the plugin's callback interface that the
// plugin calls back through. Twelve forms exist, one per callback signature, in this order: (),
// (string), (string, bool), (string, int), (string, string), (string, string, bool, bool), (bool),
// (int), (string, string, string, int), (string, string, int), (string, string, int, int),
// (int, bool). A null callback makes a proxy whose calls do nothing.
class KxAndroidJavaCallback {
 public:
  class JavaCallbackProxy;

  template <class... A>
  static std::shared_ptr<engine::JavaProxy> ProxyCallback(engine::Delegate<void(A...)> callback, float time = -1) {
    static_assert(IsForm<std::decay_t<A>...>(), "not one of the plugin's twelve callback forms");
    auto wrapped = std::make_shared<KxAndroidCallback>();
    wrapped->Setup(std::move(callback), time);
    return MakeProxy(std::move(wrapped));
  }

 private:
  template <class... A>
  static constexpr bool IsForm() {
    using S = std::string;
    using F = void(A...);
    return std::is_same_v<F, void()> || std::is_same_v<F, void(S)> || std::is_same_v<F, void(S, bool)> ||
           std::is_same_v<F, void(S, int)> || std::is_same_v<F, void(S, S)> ||
           std::is_same_v<F, void(S, S, bool, bool)> || std::is_same_v<F, void(bool)> || std::is_same_v<F, void(int)> ||
           std::is_same_v<F, void(S, S, S, int)> || std::is_same_v<F, void(S, S, int)> ||
           std::is_same_v<F, void(S, S, int, int)> || std::is_same_v<F, void(int, bool)>;
  }
  static std::shared_ptr<engine::JavaProxy> MakeProxy(std::shared_ptr<KxAndroidCallback> callback);
};

// The proxy itself: each call of the plugin, whatever its form, hands the values to the wrapped
// callback, which checks that they fit.
class KxAndroidJavaCallback::JavaCallbackProxy final : public engine::JavaProxy {
 public:
  static constexpr const char* KXCOREKIT_INTERFACE_CALLBACK = engine::kCallbackInterface;

  explicit JavaCallbackProxy(std::shared_ptr<KxAndroidCallback> callback) : proxyCallback(std::move(callback)) {}

  void OnCallback(std::span<const engine::JavaValue> args) override { proxyCallback->DynamicInvoke(args); }
  const KxAndroidCallback& Callback() const { return *proxyCallback; }

 private:
  std::shared_ptr<KxAndroidCallback> proxyCallback;  // never null
};

}  // namespace game
