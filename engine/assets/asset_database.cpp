#include "engine/assets/asset_database.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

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

AssetDatabase* currentDatabase = nullptr;

std::shared_ptr<Object> LoadTemplate(const fs::path& file, const std::string& name, AssetDatabase& db) {
  const json j = ParseJsonFile(file);
  ReadContext context(file.string(), &db);
  return Template::FromJson(name, j, context, &db);
}

std::shared_ptr<Object> LoadConfigAsset(const fs::path& file, const std::string& name, AssetDatabase& db) {
  const json j = ParseJsonFile(file);
  ReadContext context(file.string(), &db);
  if (!j.is_object()) context.Fail("expected an object with a \"type\"");
  if (!j.contains("type") || !j["type"].is_string()) context.Fail("a configuration asset needs \"type\"");
  const std::string typeName = j["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type || type->kind != TypeInfo::Kind::Asset || !type->createAsset) {
    ReadContext::Scope s(context, "type");
    context.Fail("unknown configuration asset type \"" + typeName + "\"");
  }
  std::shared_ptr<Object> asset = type->createAsset();
  asset->SetName(name);
  ReadObjectFields(*type, *asset, j, context, {"type"});
  context.ResolveReferences();
  return asset;
}

std::shared_ptr<Object> LoadText(const fs::path& file, const std::string& name, AssetDatabase&) {
  auto text = ReadFileText(file);
  if (!text) throw ContentError(file.string(), "", "cannot read the file");
  return std::make_shared<TextAsset>(name, std::move(*text));
}

std::string StripExtension(std::string_view p) {
  const auto slash = p.rfind('/');
  const auto dot = p.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(p);
  return std::string(p.substr(0, dot));
}

}  // namespace

json ParseJsonFile(const fs::path& file) {
  auto text = ReadFileText(file);
  if (!text) throw ContentError(file.string(), "", "cannot read the file");
  try {
    return json::parse(*text);
  } catch (const json::parse_error& e) {
    throw ContentError(file.string(), "", std::string("JSON syntax error: ") + e.what());
  }
}

std::optional<std::string> ReadFileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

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
  loaders_.insert_or_assign(extension, LoaderEntry{produces, std::move(loader)});
}

void AssetDatabase::EnsureIndex() const {
  if (indexed_) return;
  indexed_ = true;
  index_.clear();
  std::error_code ec;
  const fs::path resources = root_ / "Resources";
  for (fs::recursive_directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& p = it->path();
    if (p.extension() == ".meta" || p.filename().string().starts_with('.')) continue;
    std::string rel = fs::relative(p, resources, ec).generic_string();
    index_[StripExtension(rel)].push_back(p);
    index_[rel].push_back(p);
  }
  for (auto& [k, v] : index_) std::sort(v.begin(), v.end());
}

void AssetDatabase::Rescan() { indexed_ = false; }

const std::vector<fs::path>* AssetDatabase::Candidates(std::string_view resourcePath) const {
  EnsureIndex();
  auto it = index_.find(std::string(resourcePath));
  return it == index_.end() ? nullptr : &it->second;
}

bool AssetDatabase::Exists(std::string_view resourcePath) const { return Candidates(resourcePath) != nullptr; }

std::shared_ptr<Object> AssetDatabase::LoadFile(const fs::path& file) {
  const std::string key = file.string();
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(file.extension().string());
  if (loader == loaders_.end())
    throw ContentError(key, "", "no loader for files of type \"" + file.extension().string() + "\"");
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
    throw ContentError(key, "", "the asset refers to itself through its references");
  loading_.push_back(key);
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{loading_};
  std::shared_ptr<Object> asset = loader->second.load(file, file.stem().string(), *this);
  if (asset) cache_[key] = asset;
  return asset;
}

std::shared_ptr<Object> AssetDatabase::LoadForReference(std::string_view pathOrGuid) {
  if (LooksLikeGuid(pathOrGuid)) {
    const std::string project = GuidToProjectPath(pathOrGuid);
    const auto at = project.find("Resources/");
    if (at == std::string::npos) return nullptr;
    const fs::path file = ResourcesPath() / project.substr(at + 10);
    if (!fs::exists(file)) return nullptr;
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
  guidsRead_ = true;
  const fs::path file = StreamingAssetsPath() / "guids";
  auto text = ReadFileText(file);
  if (!text) {
    Log::Error("asset database: no GUID map at " + file.string());
    return;
  }
  json j = json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Log::Error("asset database: the GUID map " + file.string() + " is not a JSON object");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.value().is_string()) guids_[it.key()] = it.value().get<std::string>();
}

std::string AssetDatabase::GuidToProjectPath(std::string_view guid) {
  EnsureGuids();
  auto it = guids_.find(std::string(guid));
  return it == guids_.end() ? std::string() : it->second;
}

std::shared_ptr<Object> AssetDatabase::LoadByGuid(std::string_view guid) {
  try {
    return LoadForReference(guid);
  } catch (const std::exception& e) {
    Log::Error(std::string("content error: ") + e.what());
  }
  return nullptr;
}

void AssetDatabase::ReportWrongType(std::string_view resourcePath, const Object* asset) const {
  Log::Error("asset \"" + std::string(resourcePath) + "\" (" + asset->Name() + ") is not of the requested type");
}

void AssetDatabase::UnloadAll() { cache_.clear(); }

}  // namespace engine
