#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

// GUID -> project path, read once per process from the "guids" file in the streaming assets.
class GUIDMapper {
 public:
  static constexpr const char* FileName = "guids";

  // Reads the map once; a missing or bad file is logged once and leaves the map empty.
  static void Parse();
  // The project path, or "" (logged in development builds) for an unknown GUID.
  static std::string GUIDToAssetPath(std::string_view guid);
  static std::size_t Count() { return guidMap.size(); }

  static void ResetClassState();

 private:
  static std::unordered_map<std::string, std::string> guidMap;
  static bool isParse;
};

}  // namespace game
