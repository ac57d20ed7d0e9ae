#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/guid.h"
#include "tests/support/temp_dir.h"

namespace game::test {

// A content folder written by a test: resources, streaming assets and the GUID map, as the content
// step would produce them.
class TempContent {
 public:
  const std::filesystem::path& Root() const { return dir.Path(); }

  // Writes Resources/<relative> and maps its derived GUID to its project path; returns the GUID.
  std::string AddResource(const std::string& relative, const std::string& text) {
    return Add("Resources/" + relative, text);
  }
  std::string AddStreaming(const std::string& relative, const std::string& text) {
    return Add("StreamingAssets/" + relative, text);
  }
  void MapGuid(const std::string& guid, const std::string& projectPath) { guids[guid] = projectPath; }
  // Writes StreamingAssets/guids.
  void WriteGuids() const {
    nlohmann::json map = nlohmann::json::object();
    for (const auto& [guid, path] : guids) map[guid] = path;
    dir.Write("StreamingAssets/guids", map.dump(1));
  }

 private:
  std::string Add(const std::string& relative, const std::string& text) {
    dir.Write(relative, text);
    const std::string project = "content/" + relative;
    const std::string guid = engine::DeriveGuid(project);
    guids[guid] = project;
    return guid;
  }

  engine::test::TempDir dir;
  std::map<std::string, std::string> guids;
};

}  // namespace game::test
