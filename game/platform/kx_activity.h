#pragma once

#include <string_view>

#include "engine/core/delegate.h"
#include "game/util/class_state.h"

namespace game {

// Activity services of the native plugin: toast, debug switch and the visibility report. Until the
// plugin bridge exists, the desktop host stands in: a toast is written to the log, and visibility
// follows the application's pause notices (hidden while paused).
class KxActivity {
 public:
  static constexpr const char* METHOD_DEBUG_ENABLE = "KxActivitySetDebugEnable";
  static constexpr const char* METHOD_CALLBACK_CHANGE_VISIBLE_STATE = "KxActivitySetCallbackChangeVisibleState";
  static constexpr const char* METHOD_SHOW_TOAST = "KxActivityShowToast";
  static constexpr const char* METHOD_SHOW_POPUP = "KxActivityShowPopup";
  static constexpr const char* METHOD_IS_NEED_TO_UPDATE = "KxActivityIsNeedToUpdate";

  using VisibleStateCallback = engine::Delegate<void(bool)>;

  static void SetDebugEnable(bool value);
  static bool DebugEnabled() { return debugEnabled; }
  // Shows a short toast and returns at once.
  static void ShowToast(std::string_view text);

  // The event OnChangeVisibleState (true = visible); the first subscription registers with the host.
  static void AddOnChangeVisibleState(VisibleStateCallback callback);
  static void RemoveOnChangeVisibleState(const VisibleStateCallback& callback);
  // What the host calls when the activity's visibility changes.
  static void ReportVisibleState(bool isVisible);

 private:
  static void RegisterWithHost();

  static ClassEvent<bool> callbackChangeVisibleState;
  static ClassValue<bool> debugEnabled;
  static ClassValue<const void*> hostRegistration;
};

}  // namespace game
