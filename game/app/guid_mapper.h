#pragma once

#include <string>
#include <string_view>

#include "engine/assets/guid_map.h"
#include "game/util/class_state.h"

namespace game {

// GUID -> project path, read once per process from the "guids" file in the streaming assets.
class GUIDMapper {
 public:
  static constexpr const char* FileName = "guids";

  // Reads the map once; a missing or bad file is logged once and leaves the map empty. Entries whose
  // path would leave the content folder are dropped (see engine::GuidMap).
  static void Parse();
  // The project path, or "" (logged in development builds) for an unknown GUID.
  static std::string GUIDToAssetPath(std::string_view guid);
  static std::size_t Count() { return guidMap->Size(); }

 private:
  static ClassValue<engine::GuidMap> guidMap;
  static ClassValue<bool> isParse;
};

}  // namespace game
