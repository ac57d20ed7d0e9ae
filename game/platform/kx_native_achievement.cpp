/*
 * Turns the plugin's JSON array of achievements into structs, and a struct into one line of text.
 * Fields are read independently, so an incomplete object still yields an entry.
 */
#include "game/platform/kx_native_achievement.h"

#include <fmt/format.h>

#include "engine/core/enum_names.h"
#include "game/platform/kx_native_json.h"

namespace game {

std::optional<std::vector<KxNativeAchievement>> KxNativeAchievement::ListFromJson(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  // Parsing runs with exceptions off: malformed text becomes a discarded value, which is no array
  // and gives none. The text [] gives an empty list instead, so a caller can tell the two apart.
  if (!j.is_array()) return std::nullopt;
  std::vector<KxNativeAchievement> out;
  for (const auto& e : j) {
    if (!e.is_object()) continue;
    // A new struct for each element keeps values from carrying over: {"id":"a"} gives that id with
    // xpValue 0 and state Unlocked.
    KxNativeAchievement a;
    kx_native_json::Read(e, "id", a.id);
    kx_native_json::Read(e, "name", a.name);
    kx_native_json::Read(e, "description", a.description);
    kx_native_json::Read(e, "xpValue", a.xpValue);
    kx_native_json::Read(e, "state", a.state);
    kx_native_json::Read(e, "type", a.type);
    kx_native_json::Read(e, "lastUpdatedTimestamp", a.lastUpdatedTimestamp);
    kx_native_json::Read(e, "currentSteps", a.currentSteps);
    kx_native_json::Read(e, "totalSteps", a.totalSteps);
    kx_native_json::Read(e, "revealedImageUri", a.revealedImageUri);
    kx_native_json::Read(e, "unlockedImageUri", a.unlockedImageUri);
    out.push_back(std::move(a));
  }
  return out;
}

std::string KxNativeAchievement::ToString() const {
  return fmt::format(
      "[KxNativeAchievement] id={0}, name={1}, desc={2}, xpValue={3}, state={4}, type={5}, lastUpdatedTimestamp={6}, "
      "steps={7}/{8}, revealedImageUri={9}, unlockedImageUri={10}",
      id, name, description, xpValue, engine::EnumName(state), engine::EnumName(type), lastUpdatedTimestamp,
      currentSteps, totalSteps, revealedImageUri, unlockedImageUri);
}

}  // namespace game
