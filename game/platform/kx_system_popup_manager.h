#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/delegate.h"
#include "game/platform/localization_manager.h"
#include "game/util/class_state.h"

namespace game {

// The system's own popups. This platform has none: after Initialize the operations show nothing
// and call no callback, so their callers behave as they would on a phone without them. Before
// Initialize they are a programming error, logged with NoLocalizationManagerText.
class KxSystemPopupManager {
 public:
  static constexpr const char* NoLocalizationManagerText = "KxSystemPopupManager: You need to Initialize() it first!";
  using Callback = engine::Delegate<void()>;

  // First call only: keeps the manager (may be null); later calls are ignored.
  static void Initialize(ILocalizationManager* manager);
  static bool IsInitialized();

  static void ShowPopupWithoutButtons(std::string_view title, std::string_view message);
  static void HidePopupWithoutButtons();
  static void ShowPopUp(std::string_view title, std::string_view message, std::string_view buttonTitle,
                        Callback callback = nullptr);
  static void ShowPopUpWithTwoButtons(std::string_view title, std::string_view message,
                                      std::string_view firstButtonTitle, std::string_view secondButtonTitle,
                                      Callback firstButtonCallback = nullptr, Callback secondButtonCallback = nullptr,
                                      bool isVerticalLayout = true);

  // The path a system popup's answer would take: texts through the localization manager, callbacks
  // registered under a new name and run at most once.
  static std::string CheckText(std::string_view value);
  static std::string CheckCallback(Callback callback);
  static void PopUpManagerCallback(std::string_view callbackName);

 private:
  // False (logged) before Initialize.
  static bool CheckInitialized();

  static ClassValue<bool> initialized;
  static ClassValue<ILocalizationManager*> localizationManager;
  static ClassValue<std::map<std::string, Callback, std::less<>>> sendersCallback;
};

}  // namespace game
