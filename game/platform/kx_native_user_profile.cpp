/*
 * Reads a player's profile from the plugin's JSON object and prints it as text.
 */
#include "game/platform/kx_native_user_profile.h"

#include <fmt/format.h>

#include "game/platform/kx_native_json.h"

namespace game {

std::optional<KxNativeUserProfile> KxNativeUserProfile::FromJson(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // Malformed text parses to a discarded value instead of throwing, so it is refused here along
  // with arrays and plain values. An empty object passes and gives a profile of empty strings.
  if (!j.is_object()) return std::nullopt;
  KxNativeUserProfile p;
  kx_native_json::Read(j, "id", p.id);
  kx_native_json::Read(j, "name", p.name);
  kx_native_json::Read(j, "displayName", p.displayName);
  kx_native_json::Read(j, "title", p.title);
  kx_native_json::Read(j, "iconImageUri", p.iconImageUri);
  kx_native_json::Read(j, "hiResImageUri", p.hiResImageUri);
  return p;
}

std::string KxNativeUserProfile::ToString() const {
  return fmt::format(
      "[KxNativeUserProfile] id = {0}, name = {1}, displayName = {2}, title = {3}, iconImageUrl = {4}, "
      "hiResImageUrl = {5}",
      id, name, displayName, title, iconImageUri, hiResImageUri);
}

}  // namespace game
