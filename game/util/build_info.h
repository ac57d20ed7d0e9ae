#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/util/class_state.h"

namespace game {

// Optional build facts from "Resources/build_info.json" (a JSON object of strings) in the content.
class BuildInfo {
 public:
  static constexpr const char* BuildNumberKey = "BuildNumber";
  static constexpr const char* BuildInfoFilePath = "Resources/build_info.json";

  // The member's value; "" when the file or the member is absent, or the file is not valid.
  static std::string GetInfoByKey(std::string_view key);

 private:
  static const std::map<std::string, std::string, std::less<>>& Dictionary();
  static ClassValue<std::optional<std::map<std::string, std::string, std::less<>>>> buildInfoDictionary;
};

}  // namespace game
