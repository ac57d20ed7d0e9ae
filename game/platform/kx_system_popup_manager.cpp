/*
 * Guards popup calls that show nothing and keeps a working registry of callbacks. The show and
 * hide calls only check that Initialize has run, and drop any callbacks they are given.
 * CheckCallback stores a callback under a fresh GUID and returns that name; PopUpManagerCallback
 * takes the name back and runs the callback.
 */
#include "game/platform/kx_system_popup_manager.h"

#include <fmt/format.h>

#include <random>

#include "engine/core/log.h"

namespace game {

namespace {

// A GUID in its text form ("0f8fad5b-d9cb-469f-a165-70867728950e").
std::string NewGuidText() {
  static std::mt19937_64 random{std::random_device{}()};
  const std::uint64_t a = random(), b = random();
  // The fixed 4 and the 0x8000 bit mark a random (version 4) GUID: the fourth group keeps 14
  // random bits, so it runs from 8000 to bfff.
  return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xFFFF, a & 0x0FFF,
                     0x8000 | ((b >> 48) & 0x3FFF), b & 0xFFFFFFFFFFFFull);
}

}  // namespace

ClassValue<bool> KxSystemPopupManager::initialized;
ClassValue<ILocalizationManager*> KxSystemPopupManager::localizationManager;
ClassValue<std::map<std::string, KxSystemPopupManager::Callback, std::less<>>> KxSystemPopupManager::sendersCallback;

void KxSystemPopupManager::Initialize(ILocalizationManager* manager) {
  // Tests the flag, not the manager, since a null manager also counts as initialized.
  if (initialized) return;
  localizationManager = manager;
  initialized = true;
}

bool KxSystemPopupManager::IsInitialized() { return initialized; }

bool KxSystemPopupManager::CheckInitialized() {
  if (initialized) return true;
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
  if (ILocalizationManager* manager = localizationManager) return manager->LocalizedStringOrSource(value);
  return std::string(value);
}

std::string KxSystemPopupManager::CheckCallback(Callback callback) {
  // No callback gives the empty name, which PopUpManagerCallback ignores.
  if (!callback) return "";
  std::string name = NewGuidText();
  sendersCallback->emplace(name, std::move(callback));
  return name;
}

void KxSystemPopupManager::PopUpManagerCallback(std::string_view callbackName) {
  if (callbackName.empty()) return;
  auto& callbacks = sendersCallback.Get();
  auto it = callbacks.find(callbackName);
  if (it == callbacks.end()) return;
  // Taken out of the map before it runs, so a callback that registers another or repeats this name
  // finds the map consistent and cannot run twice.
  Callback callback = std::move(it->second);
  callbacks.erase(it);
  if (callback) callback();
}

}  // namespace game
