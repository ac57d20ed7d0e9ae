#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/guid.h"
#include "tests/support/temp_dir.h"

namespace game::test {

// A content folder written by a test: resources, streaming assets and the GUID map, as the content
// step would produce them; or a copy of a whole content folder, changed in a few places.
class TempContent {
 public:
  TempContent() = default;
  // A copy of `content` (the build's, say), GUID map included.
  explicit TempContent(const std::filesystem::path& content) {
    std::filesystem::copy(content, dir.Path(), std::filesystem::copy_options::recursive);
  }

  const std::filesystem::path& Root() const { return dir.Path(); }

  // Replaces Resources/<relative> as it is; its GUID stays.
  void ReplaceResource(const std::string& relative, const std::string& text) {
    dir.Write("Resources/" + relative, text);
  }
  // Changes the JSON of Resources/<relative> in place.
  void EditResource(const std::string& relative, const std::function<void(nlohmann::json&)>& edit) {
    const std::filesystem::path file = dir.Path() / "Resources" / relative;
    nlohmann::json j = nlohmann::json::parse(engine::ReadFileText(file).value_or("null"));
    edit(j);
    dir.Write("Resources/" + relative, j.dump(1));
  }
  void RemoveResource(const std::string& relative) { std::filesystem::remove(dir.Path() / "Resources" / relative); }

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
