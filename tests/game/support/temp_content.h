#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
  // A copy of `content` (the build's, say), GUID map included; in a folder of that `name` inside the
  // temporary one when given (messages that name files then read as they would for content/).
  explicit TempContent(const std::filesystem::path& content, const std::string& name = "")
      : root(name.empty() ? dir.Path() : dir.Path() / name) {
    std::filesystem::copy(content, root, std::filesystem::copy_options::recursive);
  }

  const std::filesystem::path& Root() const { return root; }

  // Replaces a file the way an editor saves one: the new text written beside it, then moved over it.
  void Save(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = root / relative;
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path saving = file.string() + ".saving";
    std::ofstream(saving, std::ios::binary) << text;
    std::filesystem::rename(saving, file);
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces Resources/<relative> as it is; its GUID stays.
  void ReplaceResource(const std::string& relative, const std::string& text) { Write("Resources/" + relative, text); }
  // Changes the JSON of Resources/<relative> in place.
  void EditResource(const std::string& relative, const std::function<void(nlohmann::json&)>& edit) {
    const std::filesystem::path file = root / "Resources" / relative;
    nlohmann::json j = nlohmann::json::parse(engine::ReadFileText(file).value_or("null"));
    edit(j);
    Write("Resources/" + relative, j.dump(1));
  }
  void RemoveResource(const std::string& relative) { std::filesystem::remove(root / "Resources" / relative); }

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
    Write("StreamingAssets/guids", map.dump(1));
  }

 private:
  std::string Add(const std::string& relative, const std::string& text) {
    Write(relative, text);
    const std::string project = "content/" + relative;
    const std::string guid = engine::DeriveGuid(project);
    guids[guid] = project;
    return guid;
  }

  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << text;
  }

  engine::test::TempDir dir;
  std::filesystem::path root = dir.Path();
  std::map<std::string, std::string> guids;
};

}  // namespace game::test
