/*
 * Loads a table of GUIDs and paths from a file under the data root when a lookup first needs it,
 * then answers from memory. The text comes through FileRequest when the path holds the WWW file
 * prefix and straight from the disk otherwise, and the map parses it.
 */
#include "game/app/guid_mapper.h"

#include <fmt/format.h>

#include <chrono>
#include <optional>

#include "engine/assets/asset_database.h"
#include "game/app/file_request.h"
#include "game/util/custom_debug.h"
#include "game/util/path_utils.h"

namespace game {

ClassValue<engine::GuidMap> GUIDMapper::guidMap;
ClassValue<bool> GUIDMapper::isParse;

void GUIDMapper::Parse() {
  if (isParse) return;
  // Set before the read, so a failed attempt counts too: later lookups neither reread the file nor
  // repeat its error.
  isParse = true;
  const auto started = std::chrono::steady_clock::now();
  const std::string path = PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), FileName);
  std::optional<std::string> text;
  if (path.find(PathUtils::WWW_FILE_PREFIX) != std::string::npos) {
    auto request = FileRequest::Open(path);
    // On an error the text stays unset, so both branches share the check below.
    if (request->Error().empty()) text = request->Text();
  } else {
    text = engine::ReadFileText(path);
  }
  if (!text) {
    CustomDebug::LogError("GUIDMapper.Error can't find file : " + path);
    return;
  }
  if (!guidMap->Read(*text, "GUIDMapper.Error " + path)) {
    CustomDebug::LogError("GUIDMapper.Error can't parse file : " + path);
    return;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  CustomDebug::Log(fmt::format("GUIDMapper.Parse by : {:.10f} milliseconds for {}", ms, guidMap->Size()));
}

std::string GUIDMapper::GUIDToAssetPath(std::string_view guid) {
  Parse();
  if (const std::string* path = guidMap->Find(guid)) return *path;
  CustomDebug::Log("GUIDMapper.Log can't find path for Guid : " + std::string(guid));
  return "";
}

}  // namespace game
