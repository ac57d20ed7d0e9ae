#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/guid_map.h"
#include "engine/core/object.h"
#include "engine/serialize/read_context.h"

namespace engine {

// Assets under a content root: "Resources/" loaded by resource path (relative, without extension,
// "Levels/Level1"), "StreamingAssets/" read as files, and the "guids" map (StreamingAssets/guids)
// from GUID to project path. Loaded assets are cached for the run. Bad content is logged with file
// and JSON path and loads as none.
class AssetDatabase final : public AssetSource {
 public:
  using Loader = std::function<std::shared_ptr<Object>(const std::filesystem::path& file, const std::string& name,
                                                       AssetDatabase& database)>;

  explicit AssetDatabase(std::filesystem::path contentRoot);
  ~AssetDatabase() override;

  // The database the game's static lookups use (set by the application, or by a test).
  static AssetDatabase* Current();
  void SetAsCurrent();

  const std::filesystem::path& ContentRoot() const { return root_; }
  std::filesystem::path ResourcesPath() const { return root_ / "Resources"; }
  std::filesystem::path StreamingAssetsPath() const { return root_ / "StreamingAssets"; }

  template <class T>
  std::shared_ptr<T> Load(std::string_view resourcePath) {
    auto asset = LoadAny(resourcePath, typeid(T));
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (asset && !typed) ReportWrongType(resourcePath, asset.get());
    return typed;
  }
  // The asset, or nullptr (missing: silently; bad content: logged).
  std::shared_ptr<Object> LoadAny(std::string_view resourcePath, std::type_index preferred = typeid(Object));
  std::shared_ptr<Object> LoadByGuid(std::string_view guid);
  // Project path of a GUID ("content/Resources/Levels/Level1.prefab"), or "".
  std::string GuidToProjectPath(std::string_view guid);
  bool Exists(std::string_view resourcePath) const;

  // Registers how files with an extension (".png") are loaded, and what type they produce.
  void RegisterLoader(const std::string& extension, std::type_index produces, Loader loader);

  // Throwing form used while reading other content.
  std::shared_ptr<Object> LoadForReference(std::string_view pathOrGuid) override;

  void UnloadAll();
  // Forgets one asset, so that the next load reads its file again.
  void Unload(std::string_view resourcePath);
  // Forgets the file index and the GUID map, so files added or changed since are found.
  void Rescan();

 private:
  struct LoaderEntry {
    std::type_index produces;
    Loader load;
  };
  const std::vector<std::filesystem::path>* Candidates(std::string_view resourcePath) const;
  std::shared_ptr<Object> LoadFile(const std::filesystem::path& file);
  void EnsureIndex() const;
  void EnsureGuids();
  void ReportWrongType(std::string_view resourcePath, const Object* asset) const;

  std::filesystem::path root_;
  std::unordered_map<std::string, LoaderEntry> loaders_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, std::vector<std::filesystem::path>> index_;
  std::unordered_map<std::string, std::shared_ptr<Object>> cache_;
  std::vector<std::string> loading_;
  bool guidsRead_ = false;
  GuidMap guids_;
};

// No content file is larger; a bigger one is refused before it is read.
inline constexpr std::size_t kMaxContentFileSize = std::size_t{64} << 20;

// Reads a whole regular file of at most `maxBytes`; nullopt (and `error` set, when given) when it
// cannot be read, is not a regular file (a device, a pipe, a directory) or is larger.
std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string* error = nullptr,
                                        std::size_t maxBytes = kMaxContentFileSize);
// Reads and parses a JSON file; throws ContentError naming the file when it cannot.
nlohmann::json ParseJsonFile(const std::filesystem::path& file);

}  // namespace engine
