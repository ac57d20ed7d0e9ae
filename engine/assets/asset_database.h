#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/content_change.h"
#include "engine/assets/guid_map.h"
#include "engine/core/object.h"
#include "engine/serialize/content_problem.h"
#include "engine/serialize/field_override.h"
#include "engine/serialize/read_context.h"

namespace engine {

// One asset a live reload gave new contents.
struct ReloadedAsset {
  std::string file;          // from the content root: "Resources/Palettes/Type_0.asset"
  std::string resourcePath;  // "Palettes/Type_0"
  std::shared_ptr<Object> asset;
  // Read again only because a template it copies in changed.
  bool nested = false;
  // What the asset held before, where its kind keeps it: a template's old object tree, from which
  // copies on show were made.
  std::shared_ptr<Object> before;
};

// What a live reload did with a batch of changed files.
struct ReloadReport {
  std::vector<ReloadedAsset> reloaded;
  // Files read again without a problem (reloaded, or not loaded yet and checked): their earlier
  // problems are mended.
  std::vector<std::string> clean;
  // Refused, by the file read again ("Resources/GameConfig.asset"): the asset keeps its old
  // contents. A problem may name another file (one the refused file uses).
  std::map<std::string, std::vector<ContentProblem>> problems;
  // One line each: a change that cannot be applied while the game runs and waits for a restart.
  std::vector<std::string> restart;
  // Every change of the batch, for the files the database does not load (streaming assets).
  std::vector<ContentChange> changes;
  bool guidsChanged = false;

  bool Empty() const { return changes.empty(); }
};

// Assets under a content root: "Resources/" loaded by resource path (relative, without extension,
// "Levels/Level1"), "StreamingAssets/" read as files, and the "guids" map (StreamingAssets/guids)
// from GUID to project path. Loaded assets are cached for the run. Bad content is logged with file
// and JSON path and loads as none.
class AssetDatabase final : public AssetSource {
 public:
  using Loader = std::function<std::shared_ptr<Object>(const std::filesystem::path& file, const std::string& name,
                                                       AssetDatabase& database)>;
  // Gives a loaded asset the contents of a fresh load of its file, so that everything holding it
  // sees the change; "" when done, or why it cannot be done while running (nothing changes then).
  using Replacer = std::function<std::string(Object& live, Object& fresh)>;
  // Looks at a fresh load before it replaces the loaded asset (`live`, nullptr when not loaded):
  // problems refuse it, a restart reason keeps it for the next run.
  struct Verdict {
    std::vector<ContentProblem> problems;
    std::string restart;
  };
  using Vet = std::function<Verdict(const std::string& file, const Object* live, const Object& fresh)>;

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

  // Registers how files with an extension (".png") are loaded, what type they produce and how a
  // loaded one takes new contents (none: a change of such a file waits for a restart).
  void RegisterLoader(const std::string& extension, std::type_index produces, Loader loader, Replacer replacer = {});

  // Values set for this run: every configuration asset and template takes them as it loads.
  void SetOverrides(FieldOverrides overrides) { overrides_ = std::move(overrides); }
  const FieldOverrides& Overrides() const { return overrides_; }
  // Gives an object made in code (a component added at run time) the values set for its type.
  void ApplyOverrides(Object& object);
  // Loads the configuration assets of the types the overrides set and checks the types' data
  // rules on them: what breaks, as a file's problems read (the override named with the field).
  std::vector<ContentProblem> CheckOverrides();

  // Throwing form used while reading other content.
  std::shared_ptr<Object> LoadForReference(std::string_view pathOrGuid) override;
  // The same, for an asset whose contents the one being loaded copies in (a nested template): a
  // live reload of it reads the copier again too.
  std::shared_ptr<Object> LoadForCopy(std::string_view pathOrGuid);

  // Live reload: reads the changed files again (paths from the content root) and gives each loaded
  // asset its new contents in place, a template's copiers after it. A file that cannot be read,
  // breaks its type's data rules or that `vet` refuses keeps its old contents. Added and removed
  // files join and leave the file index and the GUID map: the map is read again when the batch
  // changes StreamingAssets/guids, and otherwise follows the files in memory and on disk (a file's
  // GUID from its ".meta" file, or derived from its project path).
  ReloadReport Reload(const std::vector<ContentChange>& changes, const Vet& vet = {});
  // The resource path ("Palettes/Type_0") of a file under Resources/ ("Resources/Palettes/Type_0.asset"),
  // or "" for any other file.
  static std::string ResourcePathOf(std::string_view file);

  void UnloadAll();
  // Forgets one asset, so that the next load reads its file again.
  void Unload(std::string_view resourcePath);
  // Forgets the file index and the GUID map, so files added or changed since are found.
  void Rescan();

 private:
  struct LoaderEntry {
    std::type_index produces;
    Loader load;
    Replacer replace;
  };
  const std::vector<std::filesystem::path>* Candidates(std::string_view resourcePath) const;
  std::shared_ptr<Object> LoadFile(const std::filesystem::path& file);
  // A load that neither reads nor fills the cache (a live reload's fresh copy).
  std::shared_ptr<Object> LoadUncached(const std::filesystem::path& file);
  std::shared_ptr<Object> RunLoader(const std::filesystem::path& file, const LoaderEntry& loader);
  void NoteUse(const std::string& key, bool copies);
  std::vector<std::string> ReloadOrder(const std::vector<std::string>& changed) const;
  // Whether the asset took new contents.
  bool ReloadOne(const std::string& key, bool nested, const Vet& vet, ReloadReport& report);
  void FollowGuids(const std::vector<ContentChange>& changes);
  void EnsureIndex() const;
  void EnsureGuids();
  void ReportWrongType(std::string_view resourcePath, const Object* asset) const;

  std::filesystem::path root_;
  std::unordered_map<std::string, LoaderEntry> loaders_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, std::vector<std::filesystem::path>> index_;
  std::unordered_map<std::string, std::shared_ptr<Object>> cache_;
  std::vector<std::string> loading_;
  bool nextUseCopies_ = false;
  // Cache key -> the keys whose loading copied it in, and the reverse.
  std::unordered_map<std::string, std::set<std::string>> copiedBy_;
  std::unordered_map<std::string, std::set<std::string>> copies_;
  bool guidsRead_ = false;
  GuidMap guids_;
  FieldOverrides overrides_;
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
