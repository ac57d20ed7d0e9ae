#include "game/platform/kx_activity.h"

#include <array>
#include <optional>
#include <string>

#include "game/app/class_state.h"
#include "game/platform/kx_android_java_callback.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
using Plugin = KxAndroidJavaSingletone<KxActivity>;
}

engine::Event<bool>& KxActivity::CallbackChangeVisibleState() {
  static engine::Event<bool>* subscribers = [] {
    static engine::Event<bool> e;
    ClassState::OnReset([] { e.Clear(); });
    return &e;
  }();
  return *subscribers;
}

void KxActivity::SetDebugEnable(bool value) { Plugin::CallStatic(METHOD_DEBUG_ENABLE, {value}); }

void KxActivity::ShowToast(std::string_view text) { Plugin::CallStatic(METHOD_SHOW_TOAST, {text}); }

void KxActivity::ShowPopup(std::string_view title, std::string_view message, bool isCancelable,
                           std::span<const KxAndroidButtonOnPopup> buttons, bool isBoldAcceptButton) {
  CustomDebug::Log("ShowPopup " + std::string(title) + ": " + std::string(message));
  engine::JavaStringArray labels(3);
  std::array<std::shared_ptr<engine::JavaProxy>, 3> proxies;
  for (const KxAndroidButtonOnPopup& button : buttons) {
    const auto index = static_cast<std::int32_t>(button.index);
    if (index < 0 || index > 2) continue;
    proxies[static_cast<std::size_t>(index)] = KxAndroidJavaCallback::ProxyCallback(button.clickCallback);
    labels[static_cast<std::size_t>(index)] = button.label;
  }
  Plugin::CallStatic(METHOD_SHOW_POPUP, {title, message, isCancelable, std::move(labels), proxies[0], proxies[1],
                                         proxies[2], isBoldAcceptButton});
}

bool KxActivity::IsNeedUpdate() { return Plugin::CallStatic<bool>(METHOD_IS_NEED_TO_UPDATE); }

void KxActivity::AddOnChangeVisibleState(VisibleStateCallback callback) {
  engine::Event<bool>& subscribers = CallbackChangeVisibleState();
  if (subscribers.Count() == 0)
    Plugin::CallStatic(
        METHOD_CALLBACK_CHANGE_VISIBLE_STATE,
        {KxAndroidJavaCallback::ProxyCallback(VisibleStateCallback::Bind<&KxActivity::InvokeOnChangeVisibleState>())});
  subscribers.Add(std::move(callback));
}

void KxActivity::RemoveOnChangeVisibleState(const VisibleStateCallback& callback) {
  CallbackChangeVisibleState().Remove(callback);
}

void KxActivity::InvokeOnChangeVisibleState(bool isVisible) { CallbackChangeVisibleState().Raise(isVisible); }

}  // namespace game
