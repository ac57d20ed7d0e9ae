/*
 * Joins the text and the address into one string and puts it on the clipboard of the running
 * application; both Share overloads drop the picture and end up in ShareText.
 */
#include "game/platform/kx_system_sharing_manager.h"

#include <string>

#include "engine/app/application.h"
#include "game/util/custom_debug.h"

namespace game {

namespace {
bool ShareText(std::string_view text, std::string_view url) {
  std::string shared(text);
  // "Hi" and an address are joined by one space; an address alone gets none in front.
  if (!url.empty()) shared += (shared.empty() ? "" : " ") + std::string(url);
  engine::Application* app = engine::Application::Current();
  // An empty string is not copied, so sharing nothing leaves the clipboard as it was.
  const bool copied = app && !shared.empty() && app->SetClipboardText(shared);
  CustomDebug::Log(copied ? "KxSystemSharingManager: copied to the clipboard: " + shared
                          : "KxSystemSharingManager: nothing shared (no clipboard)");
  return copied;
}
}  // namespace

bool KxSystemSharingManager::Share(std::string_view text, std::string_view, std::string_view url) {
  return ShareText(text, url);
}

bool KxSystemSharingManager::Share(std::string_view text, std::span<const std::uint8_t>, int, int,
                                   std::string_view url) {
  return ShareText(text, url);
}

}  // namespace game
