#include "game/app/guid_mapper.h"

#include <fmt/format.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/asset_database.h"
#include "game/app/file_request.h"
#include "game/util/custom_debug.h"
#include "game/util/path_utils.h"

namespace game {

ClassValue<std::unordered_map<std::string, std::string>> GUIDMapper::guidMap;
ClassValue<bool> GUIDMapper::isParse;

void GUIDMapper::Parse() {
  if (isParse) return;
  isParse = true;
  const auto started = std::chrono::steady_clock::now();
  const std::string path = PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), FileName);
  std::optional<std::string> text;
  if (path.find(PathUtils::WWW_FILE_PREFIX) != std::string::npos) {
    auto request = FileRequest::Open(path);
    if (request->Error().empty()) text = request->Text();
  } else {
    text = engine::ReadFileText(path);
  }
  if (!text) {
    CustomDebug::LogError("GUIDMapper.Error can't find file : " + path);
    return;
  }
  const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    CustomDebug::LogError("GUIDMapper.Error can't parse file : " + path);
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_string()) guidMap->emplace(it.key(), it.value().get<std::string>());
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  CustomDebug::Log(fmt::format("GUIDMapper.Parse by : {:.10f} milliseconds for {}", ms, guidMap->size()));
}

std::string GUIDMapper::GUIDToAssetPath(std::string_view guid) {
  Parse();
  auto it = guidMap->find(std::string(guid));
  if (it != guidMap->end()) return it->second;
  CustomDebug::Log("GUIDMapper.Log can't find path for Guid : " + std::string(guid));
  return "";
}

}  // namespace game
