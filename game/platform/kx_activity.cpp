/*
 * Forwards requests to static methods of the plugin class and spreads one plugin visibility
 * callback over all subscribers. A popup's buttons are first sorted into three fixed slots, one
 * label and one callback proxy each.
 */
#include "game/platform/kx_activity.h"

#include <array>
#include <optional>
#include <string>

#include "game/platform/kx_android_java_callback.h"
#include "game/platform/kx_android_java_singletone.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
using ActivityPlugin = KxAndroidJavaSingletone<KxActivity>;
}

ClassEvent<bool> KxActivity::callbackChangeVisibleState;

void KxActivity::SetDebugEnable(bool value) { ActivityPlugin::CallStatic(METHOD_DEBUG_ENABLE, {value}); }

void KxActivity::ShowToast(std::string_view text) { ActivityPlugin::CallStatic(METHOD_SHOW_TOAST, {text}); }

void KxActivity::ShowPopup(std::string_view title, std::string_view message, bool isCancelable,
                           std::span<const KxAndroidButtonOnPopup> buttons, bool isBoldAcceptButton) {
  CustomDebug::Log("ShowPopup " + std::string(title) + ": " + std::string(message));
  // Three labels and three proxies are sent however many buttons there are; a lone Neutral button
  // fills slot 2 and leaves proxies 0 and 1 null.
  engine::JavaStringArray labels(3);
  std::array<std::shared_ptr<engine::JavaProxy>, 3> proxies;
  for (const KxAndroidButtonOnPopup& button : buttons) {
    const auto index = static_cast<std::int32_t>(button.index);
    // An enum can hold a cast value outside its names, so this check keeps the array accesses in
    // range.
    if (index < 0 || index > 2) continue;
    proxies[static_cast<std::size_t>(index)] = KxAndroidJavaCallback::ProxyCallback(button.clickCallback);
    labels[static_cast<std::size_t>(index)] = button.label;
  }
  ActivityPlugin::CallStatic(METHOD_SHOW_POPUP, {title, message, isCancelable, std::move(labels), proxies[0],
                                                 proxies[1], proxies[2], isBoldAcceptButton});
}

bool KxActivity::IsNeedUpdate() { return ActivityPlugin::CallStatic<bool>(METHOD_IS_NEED_TO_UPDATE); }

void KxActivity::AddOnChangeVisibleState(VisibleStateCallback callback) {
  // Checked before Add, while the count still tells whether this is the first subscriber. The
  // plugin receives the shared invoker, so further subscribers need no plugin call.
  if (callbackChangeVisibleState.Count() == 0)
    ActivityPlugin::CallStatic(
        METHOD_CALLBACK_CHANGE_VISIBLE_STATE,
        {KxAndroidJavaCallback::ProxyCallback(VisibleStateCallback::Bind<&KxActivity::InvokeOnChangeVisibleState>())});
  callbackChangeVisibleState.Add(std::move(callback));
}

// The plugin is not told when the last subscriber leaves.
void KxActivity::RemoveOnChangeVisibleState(const VisibleStateCallback& callback) {
  callbackChangeVisibleState.Remove(callback);
}

void KxActivity::InvokeOnChangeVisibleState(bool isVisible) { callbackChangeVisibleState.Raise(isVisible); }

}  // namespace game
