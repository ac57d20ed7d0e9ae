#pragma once

#include <span>
#include <string_view>

#include "engine/core/delegate.h"
#include "game/platform/kx_android_button_on_popup.h"
#include "game/util/class_state.h"

namespace game {

// The plugin's activity services: toast, native popup with up to three buttons, the plugin's debug
// switch, whether an update is needed, and the activity's visibility. Every call goes through the
// plugin bridge to com.kxcorekit.KxActivity.KxActivity.
class KxActivity {
 public:
  static constexpr const char* METHOD_DEBUG_ENABLE = "KxActivitySetDebugEnable";
  static constexpr const char* METHOD_CALLBACK_CHANGE_VISIBLE_STATE = "KxActivitySetCallbackChangeVisibleState";
  static constexpr const char* METHOD_SHOW_TOAST = "KxActivityShowToast";
  static constexpr const char* METHOD_SHOW_POPUP = "KxActivityShowPopup";
  static constexpr const char* METHOD_IS_NEED_TO_UPDATE = "KxActivityIsNeedToUpdate";

  using VisibleStateCallback = engine::Delegate<void(bool)>;

  static void SetDebugEnable(bool value);
  // Returns at once; the toast shows for a while.
  static void ShowToast(std::string_view text);
  // Buttons go by their index (positive, negative, neutral); a later button of the same index
  // replaces an earlier one and a button of another index is left out. Their callbacks run later,
  // on the main thread.
  static void ShowPopup(std::string_view title, std::string_view message, bool isCancelable,
                        std::span<const KxAndroidButtonOnPopup> buttons, bool isBoldAcceptButton = true);
  // True when the installed application needs an update.
  static bool IsNeedUpdate();

  // The event OnChangeVisibleState (true: visible). The first subscriber registers one callback with
  // the plugin; so does the next after every subscriber has left.
  static void AddOnChangeVisibleState(VisibleStateCallback callback);
  static void RemoveOnChangeVisibleState(const VisibleStateCallback& callback);

 private:
  static void InvokeOnChangeVisibleState(bool isVisible);

  static ClassEvent<bool> callbackChangeVisibleState;
};

}  // namespace game
