/*
 * Answers lookups of build facts from a map that is filled from a JSON file on first use and kept
 * until the class state is reset.
 */
#include "game/util/build_info.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_database.h"
#include "game/util/path_utils.h"

namespace game {

ClassValue<std::optional<std::map<std::string, std::string, std::less<>>>> BuildInfo::buildInfoDictionary;

const std::map<std::string, std::string, std::less<>>& BuildInfo::Dictionary() {
  if (buildInfoDictionary.Get()) return *buildInfoDictionary.Get();
  // The empty map is stored before reading, so an absent or invalid file also counts as loaded and
  // is not tried again on the next lookup.
  buildInfoDictionary->emplace();
  if (PathUtils::GetApplicationDataPath().empty()) return *buildInfoDictionary.Get();
  const std::string file = PathUtils::AppendPathComponent(PathUtils::GetApplicationDataPath(), BuildInfoFilePath);
  if (auto text = engine::ReadFileText(file)) {
    // With exceptions turned off, malformed text yields a discarded value, which fails the
    // is_object test below.
    const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it)
        if (it.value().is_string()) buildInfoDictionary.Get()->emplace(it.key(), it.value().get<std::string>());
    }
  }
  return *buildInfoDictionary.Get();
}

std::string BuildInfo::GetInfoByKey(std::string_view key) {
  const auto& d = Dictionary();
  auto it = d.find(key);
  return it == d.end() ? std::string() : it->second;
}

}  // namespace game
