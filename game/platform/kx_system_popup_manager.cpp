#include "game/platform/kx_system_popup_manager.h"

#include <fmt/format.h>

#include <random>

#include "engine/core/log.h"
#include "game/app/class_state.h"

namespace game {

namespace {

struct PopupState {
  bool initialized = false;
  ILocalizationManager* localizationManager = nullptr;
  std::map<std::string, KxSystemPopupManager::Callback, std::less<>> sendersCallback;
};

PopupState& Popups() {
  static PopupState* state = [] {
    static PopupState s;
    ClassState::OnReset([] { s = PopupState{}; });
    return &s;
  }();
  return *state;
}

// A GUID in its text form ("0f8fad5b-d9cb-469f-a165-70867728950e").
std::string NewGuidText() {
  static std::mt19937_64 random{std::random_device{}()};
  const std::uint64_t a = random(), b = random();
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xFFFF, a & 0x0FFF,
                     0x8000 | ((b >> 48) & 0x3FFF), b & 0xFFFFFFFFFFFFull);
}

}  // namespace

void KxSystemPopupManager::Initialize(ILocalizationManager* manager) {
  PopupState& s = Popups();
  if (s.initialized) return;
  s.localizationManager = manager;
  s.initialized = true;
}

bool KxSystemPopupManager::IsInitialized() { return Popups().initialized; }

bool KxSystemPopupManager::CheckInitialized() {
  if (Popups().initialized) return true;
  engine::Log::Error(NoLocalizationManagerText);
  return false;
}

void KxSystemPopupManager::ShowPopupWithoutButtons(std::string_view, std::string_view) { CheckInitialized(); }

void KxSystemPopupManager::HidePopupWithoutButtons() { CheckInitialized(); }

void KxSystemPopupManager::ShowPopUp(std::string_view, std::string_view, std::string_view, Callback) {
  CheckInitialized();
}

void KxSystemPopupManager::ShowPopUpWithTwoButtons(std::string_view, std::string_view, std::string_view,
                                                   std::string_view, Callback, Callback, bool) {
  CheckInitialized();
}

std::string KxSystemPopupManager::CheckText(std::string_view value) {
  if (value.empty()) return "";
  if (ILocalizationManager* manager = Popups().localizationManager) return manager->LocalizedStringOrSource(value);
  return std::string(value);
}

std::string KxSystemPopupManager::CheckCallback(Callback callback) {
  if (!callback) return "";
  std::string name = NewGuidText();
  Popups().sendersCallback.emplace(name, std::move(callback));
  return name;
}

void KxSystemPopupManager::PopUpManagerCallback(std::string_view callbackName) {
  if (callbackName.empty()) return;
  auto& callbacks = Popups().sendersCallback;
  auto it = callbacks.find(callbackName);
  if (it == callbacks.end()) return;
  Callback callback = std::move(it->second);
  callbacks.erase(it);
  if (callback) callback();
}

}  // namespace game
