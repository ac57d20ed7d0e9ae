/*
 * Turns content files into shared, cached objects and can refresh those objects in place while the
 * game runs. A request by resource path or GUID is resolved to a file, looked up in the cache by
 * its path string, and otherwise handed to the loader registered for its extension; loaders call
 * back into the database for the assets they refer to. The file index and the GUID map are built
 * on first use and rebuilt after their flags are lowered. While loading, the database notes which
 * asset copies in which other one, and a live reload follows those notes to order its work.
 * Loaders report bad content by throwing, and the lookups meant for game code turn that into a log
 * line and a null result.
 */
#include "engine/assets/asset_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/assets/guid.h"
#include "engine/assets/scriptable_object.h"
#include "engine/assets/template.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/serialize/content_error.h"
#include "engine/serialize/json_fields.h"
#include "engine/serialize/json_lines.h"
#include "engine/serialize/type_builder.h"

namespace engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Not owned. SetAsCurrent points it at a database, and that database's destructor clears it.
AssetDatabase* currentDatabase = nullptr;

// Assets loading assets (a template nesting a template nesting ...); far beyond real content.
constexpr std::size_t kMaxReferenceDepth = 32;

// A missing file or bad JSON leaves here as a ContentError from ParseJsonFile. The database goes
// to the context as well as to the template, so assets named in the file are loaded by the same
// database, inside this load.
std::shared_ptr<Object> LoadTemplate(const fs::path& file, const std::string& name, AssetDatabase& db) {
  const json j = ParseJsonFile(file);
  ReadContext context(file.string(), &db);
  return Template::FromJson(name, j, context, &db);
}

// The file's "type" picks the registered class to create; the fields are then read into it,
// references resolved, and the run's overrides put on top. The lines after each Fail count on it
// not returning: the type pointer is dereferenced without another check.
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
  // "type" is named separately because it was used above to choose the class and is not one of the
  // object's own fields.
  ReadObjectFields(*type, *asset, j, context, {"type"});
  context.ResolveReferences();
  // Values set for the run win over the file's.
  db.Overrides().ApplyTo(*type, *asset, &db);
  return asset;
}

// [SECTION] giving loaded assets new contents

std::string ReplaceTemplate(Object& live, Object& fresh) {
  // The swap leaves the old tree in `fresh`, which ReloadOne hands on as ReloadedAsset::before.
  // The casts are unchecked and rely on ReloadOne having compared the two dynamic types first.
  static_cast<Template&>(live).SwapRoot(static_cast<Template&>(fresh));
  return {};
}

// Field by field through the registry (setters included), so every holder sees the new values.
std::string ReplaceConfigAsset(Object& live, Object& fresh) {
  const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(fresh)));
  if (!type || typeid(live) != typeid(fresh)) return "its type changed; the running game holds the old one";
  // Each type goes in at the front, so base fields are copied before derived ones: for C derived
  // from B derived from A the chain is A, B, C. A derived setter therefore runs when the base
  // values are already in place.
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = type; t; t = t->base) chain.insert(chain.begin(), t);
  for (const TypeInfo* t : chain) {
    // A type without this conversion gives no way to reach its part of the object, so its fields
    // are passed over.
    if (!t->fromObject) continue;
    for (const auto& f : t->fields) f->Copy(t->fromConstObject(&fresh), t->fromObject(&live));
  }
  return {};
}

// The TextAsset object stays the same and only its text changes, so pointers held elsewhere remain
// valid.
std::string ReplaceText(Object& live, Object& fresh) {
  static_cast<TextAsset&>(live).SetText(static_cast<TextAsset&>(fresh).Text());
  return {};
}

std::shared_ptr<Object> LoadText(const fs::path& file, const std::string& name, AssetDatabase&) {
  std::string error;
  auto text = ReadFileText(file, &error);
  if (!text) throw ContentError(file.string(), "", error);
  return std::make_shared<TextAsset>(name, std::move(*text));
}

// Cuts at the last dot, but only when it lies in the file name: "Levels/Level1.prefab" gives
// "Levels/Level1" and "a.b.txt" gives "a.b", while "v1.2/readme" stays whole because its dot comes
// before the slash.
std::string StripExtension(std::string_view p) {
  const auto slash = p.rfind('/');
  const auto dot = p.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(p);
  return std::string(p.substr(0, dot));
}

}  // namespace

json ParseJsonFile(const fs::path& file) {
  std::string error;
  auto text = ReadFileText(file, &error);
  if (!text) throw ContentError(file.string(), "", error);
  // parse_error derives from json::exception, so it has to be caught first. Both become
  // ContentError, which is the one type CheckOverrides turns into a reported problem.
  try {
    return json::parse(*text);
  } catch (const json::parse_error& e) {
    throw ContentError(file.string(), "", std::string("JSON syntax error: ") + e.what());
  } catch (const json::exception& e) {
    // A number too large for any type, say.
    throw ContentError(file.string(), "", std::string("not readable JSON: ") + e.what());
  }
}

// Fails through the return value, not by throwing, and fills `error` only when the caller passed
// one. An empty file is a success with an empty string, distinct from nullopt.
std::optional<std::string> ReadFileText(const fs::path& file, std::string* error, std::size_t maxBytes) {
  const auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // Opened without blocking, so a pipe in the content cannot hang the game.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail("cannot read the file: " + std::string(std::strerror(errno)));
  // Closes the descriptor on every way out below, including an exception from growing the string.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks the open descriptor, not the path, so the file that is checked is the one that is read
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return fail("cannot read the file: " + std::string(std::strerror(errno)));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  const auto tooLarge = [&] { return fail("larger than the limit of " + std::to_string(maxBytes) + " bytes"); };
  // A file of exactly maxBytes is accepted. This early test avoids reading a file that is already
  // too big; the loop below tests again.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  std::string text;
  // The size is only a hint for the allocation. The end of the text is where read returns 0, so a
  // file that shrinks simply gives a shorter string.
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; this is no failure, so it is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("cannot read the file: " + std::string(std::strerror(errno)));
    if (n == 0) return text;
    // The file may grow while it is read.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Sets up only the loaders and touches no files. Extensions include the dot, as path::extension()
// returns them, and are compared exactly, case included.
AssetDatabase::AssetDatabase(fs::path contentRoot) : root_(std::move(contentRoot)) {
  RegisterLoader(".prefab", typeid(Template), LoadTemplate, ReplaceTemplate);
  RegisterLoader(".asset", typeid(ScriptableObject), LoadConfigAsset, ReplaceConfigAsset);
  for (const char* ext : {".txt", ".csv", ".json", ".bytes", ".md"})
    RegisterLoader(ext, typeid(TextAsset), LoadText, ReplaceText);
}

AssetDatabase::~AssetDatabase() {
  // Another database may have become current since, and destroying this one must not take that
  // away.
  if (currentDatabase == this) currentDatabase = nullptr;
}

AssetDatabase* AssetDatabase::Current() { return currentDatabase; }
void AssetDatabase::SetAsCurrent() { currentDatabase = this; }

void AssetDatabase::RegisterLoader(const std::string& extension, std::type_index produces, Loader loader,
                                   Replacer replacer) {
  // A second registration for an extension replaces the first, so the loaders set in the
  // constructor can be overridden.
  loaders_.insert_or_assign(extension, LoaderEntry{produces, std::move(loader), std::move(replacer)});
}

void AssetDatabase::EnsureIndex() const {
  if (indexed_) return;
  // Set before the scan, so a missing Resources directory yields an empty index once instead of a
  // new scan at each lookup.
  indexed_ = true;
  index_.clear();
  std::error_code ec;
  const fs::path resources = root_ / "Resources";
  // The error_code forms keep a missing or unreadable directory from throwing; the walk just ends.
  for (fs::recursive_directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path& p = it->path();
    if (p.extension() == ".meta" || p.filename().string().starts_with('.')) continue;
    std::string rel = fs::relative(p, resources, ec).generic_string();
    // Filed under two keys, so "Levels/Level1" and "Levels/Level1.prefab" both find the file. The
    // short key can hold several files that differ only in extension.
    index_[StripExtension(rel)].push_back(p);
    index_[rel].push_back(p);
  }
  // Directory order is unspecified. Sorting makes the first candidate, which the lookups fall back
  // on, the same on every machine.
  for (auto& [k, v] : index_) std::sort(v.begin(), v.end());
}

// Lowers the flags only; the next lookup does the reading. Cached assets stay as they are.
void AssetDatabase::Rescan() {
  indexed_ = false;
  guidsRead_ = false;
}

// The pointer leads into the index and must not be kept across a rebuild. Lists are created only
// by adding a path, so a key that is found has at least one file, which is what Exists relies on.
const std::vector<fs::path>* AssetDatabase::Candidates(std::string_view resourcePath) const {
  EnsureIndex();
  auto it = index_.find(std::string(resourcePath));
  return it == index_.end() ? nullptr : &it->second;
}

bool AssetDatabase::Exists(std::string_view resourcePath) const { return Candidates(resourcePath) != nullptr; }

std::shared_ptr<Object> AssetDatabase::LoadFile(const fs::path& file) {
  const std::string key = file.string();
  // The copy mark is taken and cleared here, before the loader runs, so it applies to this asset
  // and not to those it loads in turn. Noting the use ahead of the cache test matters too: a
  // copier has to be recorded even when the copied asset is already cached.
  NoteUse(key, std::exchange(nextUseCopies_, false));
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto loader = loaders_.find(file.extension().string());
  if (loader == loaders_.end())
    throw ContentError(key, "", "no loader for files of type \"" + file.extension().string() + "\"");
  std::shared_ptr<Object> asset = RunLoader(file, loader->second);
  // Stored only after a complete load. One that throws or returns null leaves no entry, and the
  // next request tries the file again.
  if (asset) cache_[key] = asset;
  return asset;
}

std::shared_ptr<Object> AssetDatabase::LoadUncached(const fs::path& file) {
  auto loader = loaders_.find(file.extension().string());
  if (loader == loaders_.end()) return nullptr;
  // What it copies is recorded again as it loads; a load that fails keeps the old record.
  const std::string key = file.string();
  // Moved out and then cleared, since a moved-from set has no promised contents. The reverse links
  // in copiedBy_ are not pruned here, so they may name copiers that no longer copy; Reload checks
  // against copies_ for that reason.
  std::set<std::string> before = std::move(copies_[key]);
  copies_[key].clear();
  try {
    return RunLoader(file, loader->second);
  } catch (...) {
    copies_[key] = std::move(before);
    throw;
  }
}

std::shared_ptr<Object> AssetDatabase::RunLoader(const fs::path& file, const LoaderEntry& loader) {
  const std::string key = file.string();
  // An asset enters the cache only once loaded, so a cycle comes back here: with A loading B and B
  // asking for A, the stack is A, B and the second A is refused instead of recursing without end.
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end())
    throw ContentError(key, "", "the asset refers to itself through its references");
  // Tested before the push: 32 assets may be in progress at once and the 33rd is refused.
  if (loading_.size() >= kMaxReferenceDepth)
    throw ContentError(key, "",
                       "references nest deeper than " + std::to_string(kMaxReferenceDepth) + " assets (from " +
                           loading_.front() + ")");
  loading_.push_back(key);
  // Pops on a throw as well. A leftover key would make later loads of that file look like a cycle.
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{loading_};
  return loader.load(file, file.stem().string(), *this);
}

// The asset being loaded uses `key`; when it copies its contents in, a reload of `key` reads it again.
void AssetDatabase::NoteUse(const std::string& key, bool copies) {
  // The back of the stack is the copier, because `key` itself is not pushed until RunLoader. With
  // nothing loading there is no copier to record.
  if (!copies || loading_.empty()) return;
  copies_[loading_.back()].insert(key);
  copiedBy_[key].insert(loading_.back());
}

std::shared_ptr<Object> AssetDatabase::LoadForCopy(std::string_view pathOrGuid) {
  nextUseCopies_ = true;
  // LoadForReference can return or throw before LoadFile takes the mark, for instance when no file
  // matches. Clearing it here keeps it from sticking to an unrelated later load.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{nextUseCopies_};
  return LoadForReference(pathOrGuid);
}

// Null means that nothing was found; a file that exists but cannot be loaded throws. A resource
// path takes the first sorted candidate, with no preference for a type.
std::shared_ptr<Object> AssetDatabase::LoadForReference(std::string_view pathOrGuid) {
  if (LooksLikeGuid(pathOrGuid)) {
    const std::string project = GuidToProjectPath(pathOrGuid);
    const auto at = project.find("Resources/");
    if (at == std::string::npos) return nullptr;
    // 10 is the length of "Resources/": in "content/Resources/Levels/Level1.prefab" it is found at
    // 8, and the text from 18 on is "Levels/Level1.prefab". An unknown GUID gives an empty path
    // and already stopped above, as did one outside Resources.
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
  // The preference matters only when several files share the path. It is compared with the type
  // the loader was registered for, exactly, not by inheritance; without a match the first path
  // stays chosen.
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
    // Exceptions other than ContentError need not name the file, so it is added here.
    Log::Error("content error: " + chosen.string() + ": " + e.what());
  }
  return nullptr;
}

void AssetDatabase::EnsureGuids() {
  if (guidsRead_) return;
  // Raised before reading, so a missing map is logged once and not at every lookup. Until the flag
  // is lowered again, GUIDs are then simply not found.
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

std::string AssetDatabase::GuidToProjectPath(std::string_view guid) {
  EnsureGuids();
  const std::string* path = guids_.Find(guid);
  return path ? *path : std::string();
}

// The logging counterpart of LoadForReference. Text that does not look like a GUID is treated
// there as a resource path.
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

// The copy links are keyed like the cache and go with it. Objects still held elsewhere live on,
// and the next load makes a separate object beside them.
void AssetDatabase::UnloadAll() {
  cache_.clear();
  copies_.clear();
  copiedBy_.clear();
}

void AssetDatabase::Unload(std::string_view resourcePath) {
  if (const auto* candidates = Candidates(resourcePath))
    for (const fs::path& p : *candidates) cache_.erase(p.string());
}

// [SECTION] values set for the run

void AssetDatabase::ApplyOverrides(Object& object) {
  // typeid looks at the object's dynamic type, so a component passed as a plain Object still gets
  // the values for its own class.
  const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(object)));
  if (!type || !overrides_.Touches(*type)) return;
  try {
    overrides_.ApplyTo(*type, object, this);
  } catch (const ContentError& e) {
    Log::Error(std::string("content error: ") + e.what());
  }
}

std::vector<ContentProblem> AssetDatabase::CheckOverrides() {
  std::vector<ContentProblem> problems;
  if (overrides_.Empty()) return problems;
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(ResourcesPath(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".asset" && it->is_regular_file(ec)) files.push_back(it->path());
  // Sorted so that the problems come out in the same order on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string text = ReadFileText(file).value_or("");
    // Parsing without exceptions: broken JSON, or the empty text of an unreadable file, gives a
    // value that is not an object, and the next line skips the file.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) continue;
    const TypeInfo* type = TypeRegistry::Instance().Find(j["type"].get<std::string>());
    if (!type || !overrides_.Touches(*type)) continue;
    std::shared_ptr<Object> asset;
    try {
      // Goes through the cache, so assets checked here stay loaded, and one already cached is
      // checked as it stands.
      asset = LoadFile(file);
    } catch (const ContentError& e) {
      problems.push_back(ContentProblem::From(e, text));
      continue;
    }
    if (!asset) continue;
    for (const FieldProblem& broken : type->BrokenRules(*asset)) {
      ContentProblem p{file.string(), JsonLineOf(text, "/" + broken.field), "/" + broken.field, broken.message};
      // When the broken field was itself set for the run, that override is named. Otherwise every
      // override that applies to the type is listed, because a rule can break on one field through
      // a value set on another, such as a minimum left above a lowered maximum.
      if (const FieldOverride* set = overrides_.Find(*type, broken.field)) {
        p.message += " (" + set->Origin() + ")";
      } else {
        std::string with;
        for (const FieldOverride& o : overrides_.All())
          if (type->IsA(o.type)) with += (with.empty() ? "" : ", ") + o.Origin();
        p.message += " (with " + with + ")";
      }
      problems.push_back(std::move(p));
    }
  }
  return problems;
}

// [SECTION] live reload

std::string AssetDatabase::ResourcePathOf(std::string_view file) {
  if (!file.starts_with("Resources/")) return {};
  return StripExtension(file.substr(10));
}

// Dependencies first: a template after every template it copies in, within the batch.
std::vector<std::string> AssetDatabase::ReloadOrder(const std::vector<std::string>& changed) const {
  std::set<std::string> batch(changed.begin(), changed.end());
  std::vector<std::string> todo(changed.begin(), changed.end());
  // Widens the batch to copiers of copiers. Only cached ones join, since an asset not loaded has
  // nothing to refresh; the insert test keeps each from being queued twice.
  while (!todo.empty()) {
    const std::string key = std::move(todo.back());
    todo.pop_back();
    if (auto it = copiedBy_.find(key); it != copiedBy_.end())
      for (const std::string& copier : it->second)
        if (cache_.count(copier) && batch.insert(copier).second) todo.push_back(copier);
  }
  std::vector<std::string> order;
  std::set<std::string> visited;
  // Depth first, with a key added after the things it copies. Say B copies A and C copies B: a
  // change of B and A, given in that order, still comes out as A, B, C. Marking a key visited
  // before descending also ends any cycle in the records.
  std::function<void(const std::string&)> visit = [&](const std::string& key) {
    if (!visited.insert(key).second) return;
    if (auto it = copies_.find(key); it != copies_.end())
      for (const std::string& dependency : it->second)
        if (batch.count(dependency)) visit(dependency);
    order.push_back(key);
  };
  for (const std::string& key : changed) visit(key);
  for (const std::string& key : batch) visit(key);
  return order;
}

// Loads a fresh copy beside the live one and checks it by the type's rules, then by `vet`; only
// then are the contents moved into the live object. Each refusal comes before the replacer, so the
// live asset is untouched by it.
bool AssetDatabase::ReloadOne(const std::string& key, bool nested, const Vet& vet, ReloadReport& report) {
  const fs::path file = key;
  const std::string rel = file.lexically_relative(root_).generic_string();
  auto loader = loaders_.find(file.extension().string());
  if (loader == loaders_.end()) return false;
  // Used only to find line numbers for problems; the loader reads the file itself.
  const std::string text = ReadFileText(file).value_or("");
  auto cached = cache_.find(key);
  // Held as a pointer of its own, because the fresh load below can add other assets to the cache
  // and a rehash would invalidate the iterator.
  const std::shared_ptr<Object> live = cached == cache_.end() ? nullptr : cached->second;
  std::shared_ptr<Object> fresh;
  try {
    fresh = LoadUncached(file);
  } catch (const ContentError& e) {
    // The line is looked up in the file the error names, which may be one this file uses.
    const std::string named = e.File() == key ? text : ReadFileText(e.File()).value_or("");
    report.problems[rel].push_back(ContentProblem::From(e, named));
    return false;
  } catch (const std::exception& e) {
    report.problems[rel].push_back({key, 0, "", e.what()});
    return false;
  }
  if (!fresh) return false;
  const Object& freshAsset = *fresh;
  Verdict verdict;
  if (const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(freshAsset))))
    for (FieldProblem& broken : type->BrokenRules(freshAsset))
      verdict.problems.push_back({key, JsonLineOf(text, "/" + broken.field), "/" + broken.field, broken.message});
  // `vet` sees only content that passed the rules, so assigning its verdict over the old one loses
  // no problems.
  if (verdict.problems.empty() && vet) verdict = vet(rel, live.get(), *fresh);
  if (!verdict.problems.empty()) {
    for (ContentProblem& p : verdict.problems) report.problems[rel].push_back(std::move(p));
    return false;
  }
  // Counts as clean even if it then waits for a restart or is not loaded: the content itself had
  // no problem.
  report.clean.push_back(rel);
  if (!verdict.restart.empty()) {
    report.restart.push_back(rel + ": " + verdict.restart);
    return false;
  }
  // Not loaded yet: checked, and the next load reads it.
  if (!live) return false;
  const Object& liveAsset = *live;
  std::string why;
  // This comparison is what makes the unchecked casts in the template and text replacers valid.
  if (typeid(liveAsset) != typeid(freshAsset)) {
    why = "it now loads as another kind of asset";
  } else if (!loader->second.replace) {
    why = "files of this kind are read once";
  } else {
    why = loader->second.replace(*live, *fresh);
  }
  if (!why.empty()) {
    report.restart.push_back(rel + ": " + why + "; the running game keeps the old one until it starts again");
    return false;
  }
  // A template's new load now holds the old tree.
  std::shared_ptr<Object> before = typeid(freshAsset) == typeid(Template) ? fresh : nullptr;
  report.reloaded.push_back({rel, ResourcePathOf(rel), live, nested, std::move(before)});
  return true;
}

void AssetDatabase::FollowGuids(const std::vector<ContentChange>& changes) {
  const auto isMap = [](const ContentChange& c) { return c.path == "StreamingAssets/guids"; };
  if (std::any_of(changes.begin(), changes.end(), isMap)) {
    // An edited map outranks what could be derived from the other changes, so it is just read
    // again at the next lookup.
    guidsRead_ = false;
    return;
  }
  // The edits below need the present map in memory; reading it afterwards would discard them.
  EnsureGuids();
  bool changed = false;
  for (const ContentChange& c : changes) {
    std::string path = c.path;
    bool meta = false;
    if (path.ends_with(".meta")) {
      // Drops ".meta", five characters, so "Resources/A.asset.meta" stands for a change to
      // "Resources/A.asset".
      path.resize(path.size() - 5);
      meta = true;
    }
    if (!path.starts_with("Resources/") && !path.starts_with("StreamingAssets/")) continue;
    // New contents do not alter a file's GUID. Only its arrival, its removal or a change to its
    // ".meta" does.
    if (!meta && c.kind == ContentChange::Kind::Changed) continue;
    const std::string project = "content/" + path;
    // The old entry goes first in each case. A removed file then ends at the test below, while one
    // still present is entered again with its current GUID.
    guids_.ErasePath(project);
    changed = true;
    std::error_code ec;
    if (!fs::is_regular_file(root_ / path, ec)) continue;
    // The derived GUID holds unless the ".meta" file parses and carries a well-formed one.
    std::string guid = DeriveGuid(project);
    if (const auto m = ReadFileText(root_ / (path + ".meta"))) {
      const json j = json::parse(*m, nullptr, false);
      if (j.is_object() && j.contains("guid") && j["guid"].is_string() && LooksLikeGuid(j["guid"].get<std::string>()))
        guid = j["guid"].get<std::string>();
    }
    guids_.Set(guid, project);
  }
  if (!changed) return;
  // The map on disk follows too, so the next start finds the same files.
  const fs::path file = StreamingAssetsPath() / "guids";
  // Written beside the target and then renamed over it, so a failed write leaves the previous map
  // in place. The inner block closes the stream before the rename.
  const fs::path tmp = file.string() + ".tmp";
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  {
    std::ofstream out(tmp, std::ios::binary);
    out << guids_.Text();
    if (!out) {
      Log::Error("asset database: cannot write " + tmp.string());
      return;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) Log::Error("asset database: cannot write " + file.string() + ": " + ec.message());
}

// The order matters: the index and the GUID map are brought up to date first, since the loads
// further down resolve their references through them. Removals come next, then the reloads in
// dependency order.
ReloadReport AssetDatabase::Reload(const std::vector<ContentChange>& changes, const Vet& vet) {
  ReloadReport report;
  report.changes = changes;
  bool indexChanged = false;
  bool guidFiles = false;
  for (const ContentChange& c : changes) {
    indexChanged = indexChanged || (c.kind != ContentChange::Kind::Changed && c.path.starts_with("Resources/"));
    guidFiles = guidFiles || c.path == "StreamingAssets/guids" || c.path.ends_with(".meta") ||
                c.kind != ContentChange::Kind::Changed;
  }
  if (indexChanged) indexed_ = false;
  if (guidFiles) {
    FollowGuids(changes);
    report.guidsChanged = true;
  }
  std::vector<std::string> changed;
  for (const ContentChange& c : changes) {
    if (!c.path.starts_with("Resources/") || c.path.ends_with(".meta")) continue;
    // Has to be spelled just as LoadFile spells its key, or the cached asset would not be found.
    const std::string key = (root_ / c.path).string();
    if (c.kind == ContentChange::Kind::Removed) {
      // A restart is reported only if the asset was loaded; otherwise nobody got it from the
      // cache.
      if (cache_.erase(key))
        report.restart.push_back(c.path + ": removed; what uses it keeps it until the game starts again");
      copies_.erase(key);
      report.clean.push_back(c.path);
      continue;
    }
    // A file listed twice in the batch is reloaded once.
    if (std::find(changed.begin(), changed.end(), key) == changed.end()) changed.push_back(key);
  }
  std::set<std::string> applied;
  for (const std::string& key : ReloadOrder(changed)) {
    const bool nested = std::find(changed.begin(), changed.end(), key) == changed.end();
    // A copier is read again only for a copied template that did take its new contents.
    if (nested) {
      const auto& copied = copies_[key];
      // If A is refused, nothing is applied and its copier B is skipped; C, which copies B, is
      // then skipped too because B never entered the set. This works only because ReloadOrder puts
      // the copied asset first.
      if (std::none_of(copied.begin(), copied.end(), [&](const std::string& k) { return applied.count(k) > 0; }))
        continue;
    }
    if (ReloadOne(key, nested, vet, report)) applied.insert(key);
  }
  return report;
}

}  // namespace engine
