/*
 * Finds content files under the Resources folder by path or GUID and turns them into shared
 * objects through a loader chosen by file extension. Requests end in LoadFile, which answers from
 * the cache or runs the loader; a loader gets the database back, so loading one asset can load
 * others. The file index and the GUID map are built on first use and kept until Rescan. Inner
 * functions throw ContentError, while LoadAny and LoadByGuid log the failure and return null.
 */
#include "engine/assets/asset_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/assets/guid.h"
#include "engine/assets/scriptable_object.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/json_fields.h"
#include "engine/serialize/type_builder.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Not owned; the destructor clears it when the current database goes away, so Current() does not
// return a dangling pointer.
AssetDatabase* currentDatabase = nullptr;

// Assets loading assets (a template nesting a template nesting ...); far beyond real content.
constexpr std::size_t kMaxReferenceDepth = 32;

std::shared_ptr<Object> LoadTemplate(const fs::path& file, const std::string& name, AssetDatabase& db) {
  const json j = ParseJsonFile(file);
  ReadContext context(file.string(), &db);
  return Template::FromJson(name, j, context, &db);
}

// Builds an object whose class is named in the file itself. The checks rely on Fail not returning:
// the lines after them read "type" and dereference the type that was looked up.
std::shared_ptr<Object> LoadConfigAsset(const fs::path& file, const std::string& name, AssetDatabase& db) {
  const json j = ParseJsonFile(file);
  ReadContext context(file.string(), &db);
  if (!j.is_object()) context.Fail("expected an object with a \"type\"");
  if (!j.contains("type") || !j["type"].is_string()) context.Fail("a configuration asset needs \"type\"");
  const std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  // The name must be that of a registered asset type with a factory; a type of another kind is
  // refused just like an unknown name.
  if (!type || type->kind != TypeInfo::Kind::Asset || !type->createAsset) {
    ReadContext::Scope s(context, "type");
    context.Fail("unknown configuration asset type \"" + typeName + "\"");
  }
  std::shared_ptr<Object> asset = type->createAsset();
  asset->SetName(name);
  ReadObjectFields(*type, *asset, j, context, {"type"});
  // Comes last, once the object's own fields have been read.
  context.ResolveReferences();
  return asset;
}

std::shared_ptr<Object> LoadText(const fs::path& file, const std::string& name, AssetDatabase&) {
  std::string error;
  auto text = ReadFileText(file, &error);
  if (!text) throw ContentError(file.string(), "", error);
  return std::make_shared<TextAsset>(name, std::move(*text));
}

// Only a dot after the last slash counts: "Enemies/orc.prefab" becomes "Enemies/orc", while
// "v1.2/readme" stays whole. Just the last extension goes, so "level.v2.json" becomes "level.v2".
std::string StripExtension(std::string_view p) {
  const auto slash = p.rfind('/');
  const auto dot = p.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(p);
  return std::string(p.substr(0, dot));
}

}  // namespace

// Every failure, from an unreadable file to bad syntax, leaves as a ContentError naming the file,
// so callers have one type to catch. parse_error derives from json::exception and must be caught
// first.
json ParseJsonFile(const fs::path& file) {
  std::string error;
  auto text = ReadFileText(file, &error);
  if (!text) throw ContentError(file.string(), "", error);
  try {
    return json::parse(*text);
  } catch (const json::parse_error& e) {
    throw ContentError(file.string(), "", std::string("JSON syntax error: ") + e.what());
  } catch (const json::exception& e) {
    // A number too large for any type, say.
    throw ContentError(file.string(), "", std::string("not readable JSON: ") + e.what());
  }
}

// Reads a regular file whole, or returns nullopt with the reason in error, which may be null. A
// file of exactly maxBytes is still accepted.
std::optional<std::string> ReadFileText(const fs::path& file, std::string* error, std::size_t maxBytes) {
  const auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Opened without blocking, so a pipe in the content cannot hang the game.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail("cannot read the file: " + std::string(std::strerror(errno)));
  // Closes the descriptor on each of the returns below, and also if growing the string throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("cannot read the file: " + std::string(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const auto tooLarge = [&] { return fail("larger than the limit of " + std::to_string(maxBytes) + " bytes"); };
  // Checked before the reserve, so an oversized file costs no memory.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; this is not a failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot read the file: " + std::string(std::strerror(errno)));
    if (n == 0) return text;
    // The file may grow while it is read.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// The built-in loaders. Extensions keep their dot, as path::extension() returns them, and the type
// given with each is what LoadAny compares with a caller's preference.
AssetDatabase::AssetDatabase(fs::path contentRoot) : root_(std::move(contentRoot)) {
  RegisterLoader(".prefab", typeid(Template), LoadTemplate);
  RegisterLoader(".asset", typeid(ScriptableObject), LoadConfigAsset);
  for (const char* ext : {".txt", ".csv", ".json", ".bytes", ".md"}) RegisterLoader(ext, typeid(TextAsset), LoadText);
}

AssetDatabase::~AssetDatabase() {
  if (currentDatabase == this) currentDatabase = nullptr;
}

AssetDatabase* AssetDatabase::Current() { return currentDatabase; }
void AssetDatabase::SetAsCurrent() { currentDatabase = this; }

void AssetDatabase::RegisterLoader(const std::string& extension, std::type_index produces, Loader loader) {
  // A later registration for the same extension replaces the earlier one, the built-in ones
  // included.
  loaders_.insert_or_assign(extension, LoaderEntry{produces, std::move(loader)});
}

void AssetDatabase::EnsureIndex() const {
  if (indexed_) return;
  // Set before the scan, so a missing or unreadable folder leaves an index that is not tried again
  // until Rescan.
  indexed_ = true;
  index_.clear();
  std::error_code ec;
  const fs::path resources = root_ / "Resources";
  for (fs::recursive_directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& p = it->path();
    if (p.extension() == ".meta" || p.filename().string().starts_with('.')) continue;
    std::string rel = fs::relative(p, resources, ec).generic_string();
    // Each file is filed under its path without and with the extension, so both "Enemies/orc" and
    // "Enemies/orc.prefab" find it.
    index_[StripExtension(rel)].push_back(p);
    index_[rel].push_back(p);
  }
  // Directory order is unspecified. Sorting makes the first candidate the same on every machine:
  // orc.asset comes before orc.prefab.
  for (auto& [k, v] : index_) std::sort(v.begin(), v.end());
}

// Only marks the index and the GUID map as stale; they are rebuilt at the next lookup. Assets
// already in the cache stay there until they are unloaded.
void AssetDatabase::Rescan() {
  indexed_ = false;
  guidsRead_ = false;
}

// The pointer leads into the index, so it must not be kept across a Rescan and the lookup that
// follows it.
const std::vector<fs::path>* AssetDatabase::Candidates(std::string_view resourcePath) const {
  EnsureIndex();
  auto it = index_.find(std::string(resourcePath));
  return it == index_.end() ? nullptr : &it->second;
}

bool AssetDatabase::Exists(std::string_view resourcePath) const { return Candidates(resourcePath) != nullptr; }

std::shared_ptr<Object> AssetDatabase::LoadFile(const fs::path& file) {
  const std::string key = file.string();
  // An asset enters the cache only after its loader has returned, so one still being loaded is not
  // found here and reaches the cycle check below.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(file.extension().string());
  if (loader == loaders_.end())
    throw ContentError(key, "", "no loader for files of type \"" + file.extension().string() + "\"");
  // loading_ holds the chain of files now being loaded, outermost first. If A loads B and B asks
  // for A, A is still in the chain, and the recursion ends here.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
    throw ContentError(key, "", "the asset refers to itself through its references");
  if (loading_.size() >= kMaxReferenceDepth)
    throw ContentError(key, "",
                       "references nest deeper than " + std::to_string(kMaxReferenceDepth) + " assets (from " +
                           loading_.front() + ")");
  loading_.push_back(key);
  // Takes the key off again when the loader throws too; otherwise the next attempt would be
  // mistaken for a cycle.
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{loading_};
  std::shared_ptr<Object> asset = loader->second.load(file, file.stem().string(), *this);
  // A null result is not cached, so the next request runs the loader again.
  if (asset) cache_[key] = asset;
  return asset;
}

// Null means there is no such asset; a file that exists but does not load throws, so the failure
// reaches whoever is resolving the reference.
std::shared_ptr<Object> AssetDatabase::LoadForReference(std::string_view pathOrGuid) {
  if (LooksLikeGuid(pathOrGuid)) {
    const std::string project = GuidToProjectPath(pathOrGuid);
    const auto at = project.find("Resources/");
    if (at == std::string::npos) return nullptr;
    // Skips the 10 characters of "Resources/": "Assets/Resources/Enemies/orc.prefab" leaves
    // "Enemies/orc.prefab". A GUID whose path lies outside such a folder gives null above.
    const fs::path file = ResourcesPath() / project.substr(at + 10);
    // A path the file system refuses (a name too long, say) is no asset either.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    return LoadFile(file);
  }
  const auto* candidates = Candidates(pathOrGuid);
  if (!candidates || candidates->empty()) return nullptr;
  return LoadFile(candidates->front());
}

std::shared_ptr<Object> AssetDatabase::LoadAny(std::string_view resourcePath, std::type_index preferred) {
  const auto* candidates = Candidates(resourcePath);
  if (!candidates || candidates->empty()) return nullptr;
  fs::path chosen = candidates->front();
  // When several files share a name, the first whose loader is registered for exactly the
  // preferred type wins. Base classes are not considered, and without a match the first candidate
  // stays.
  if (candidates->size() > 1 && preferred != std::type_index(typeid(Object))) {
    for (const fs::path& p : *candidates) {
      auto l = loaders_.find(p.extension().string());
      if (l != loaders_.end() && l->second.produces == preferred) {
        chosen = p;
        break;
      }
    }
  }
  try {
    return LoadFile(chosen);
  } catch (const ContentError& e) {
    Log::Error(std::string("content error: ") + e.what());
  } catch (const std::exception& e) {
    Log::Error("content error: " + chosen.string() + ": " + e.what());
  }
  return nullptr;
}

void AssetDatabase::EnsureGuids() {
  if (guidsRead_) return;
  // Set before reading, so a missing or broken map is logged once and not at every lookup.
  guidsRead_ = true;
  guids_.Clear();
  const fs::path file = StreamingAssetsPath() / "guids";
  std::string error;
  auto text = ReadFileText(file, &error);
  if (!text) {
    Log::Error("asset database: no GUID map at " + file.string() + " (" + error + ")");
    return;
  }
  if (!guids_.Read(*text, "asset database: " + file.string(), &error))
    Log::Error("asset database: the GUID map " + file.string() + " is " + error);
}

// An empty string stands for an unknown GUID; LoadForReference then finds no "Resources/" in it
// and returns null.
std::string AssetDatabase::GuidToProjectPath(std::string_view guid) {
  EnsureGuids();
  const std::string* path = guids_.Find(guid);
  return path ? *path : std::string();
}

std::shared_ptr<Object> AssetDatabase::LoadByGuid(std::string_view guid) {
  try {
    return LoadForReference(guid);
  } catch (const std::exception& e) {
    Log::Error(std::string("content error: ") + e.what());
  }
  return nullptr;
}

// The asset must not be null, as its name goes into the message.
void AssetDatabase::ReportWrongType(std::string_view resourcePath, const Object* asset) const {
  Log::Error("asset \"" + std::string(resourcePath) + "\" (" + asset->Name() + ") is not of the requested type");
}

// Drops only the cache's share of each object. One still held elsewhere lives on, and a later load
// of its file makes a second, separate object.
void AssetDatabase::UnloadAll() { cache_.clear(); }

void AssetDatabase::Unload(std::string_view resourcePath) {
  // Drops every file that answers to the path: "Enemies/orc" forgets both orc.asset and
  // orc.prefab.
  if (const auto* candidates = Candidates(resourcePath))
    for (const fs::path& p : *candidates) cache_.erase(p.string());
}

}  // namespace engine
