/*
 * Resolves a GUID or project path to an asset and keeps the paths and the loaded result in a
 * Cache. The path and load calls go through Synced, which resets that cache when assetGUID has
 * changed. The static helpers then fill each path on first use, all derived from the full path,
 * and LoadInto chooses between the asset database and a FileRequest by them. Asynchronous calls
 * capture the Cache instead of the link and run the same LoadInto through the Scheduler.
 */
#include "game/app/asset_link.h"

#include "engine/assets/asset_database.h"
#include "engine/serialize/type_builder.h"
#include "game/app/guid_mapper.h"
#include "game/app/object_creator.h"
#include "game/app/scheduler.h"
#include "game/util/custom_debug.h"
#include "game/util/path_utils.h"

namespace game {

AssetLink::AssetLink(std::shared_ptr<engine::Object>) {}

// While assetGUID stays empty, Synced sees no change and keeps this path; setting a GUID later
// discards it.
AssetLink::AssetLink(std::string fullPath) { cache_->fullPath = std::move(fullPath); }

// The copy starts with the same cached values but in its own Cache, so a GUID change in one link
// does not reset the other.
AssetLink::AssetLink(const AssetLink& other)
    : Asset(other), assetGUID(other.assetGUID), cache_(std::make_shared<Cache>(*other.cache_)) {}

AssetLink& AssetLink::operator=(const AssetLink& other) {
  if (this != &other) {
    assetGUID = other.assetGUID;
    // A new Cache instead of an overwrite: pending loads still hold the old one and finish on the
    // values they started with.
    cache_ = std::make_shared<Cache>(*other.cache_);
  }
  return *this;
}

AssetLink::Cache& AssetLink::Synced() const {
  // Designer data sets the GUID after construction; a changed GUID makes every cached value stale.
  Cache& c = *cache_;
  if (c.guid != assetGUID) {
    c = Cache{};
    c.guid = assetGUID;
  }
  return c;
}

const std::string& AssetLink::FullPathOf(Cache& c) {
  // Without guidLookedUp, a GUID that maps to an empty path would be looked up again on every
  // call.
  if (c.fullPath.empty() && !c.guid.empty() && !c.guidLookedUp) {
    c.guidLookedUp = true;
    c.fullPath = GUIDMapper::GUIDToAssetPath(c.guid);
  }
  return c.fullPath;
}

const std::string& AssetLink::ResourcePathOf(Cache& c) {
  if (!c.resourcePath) {
    const std::string& full = FullPathOf(c);
    const auto at = full.find(RESOURCE_FOLDER);
    // Adding 10 skips "Resources/": in "Assets/Resources/UI/Icon" the match is at 7, and the text
    // from 17 is "UI/Icon". An empty result is cached as well and means the link is not a
    // resource.
    c.resourcePath = at == std::string::npos ? std::string() : PathUtils::RemovePathExtension(full.substr(at + 10));
  }
  return *c.resourcePath;
}

const std::string& AssetLink::StreamingAssetPathOf(Cache& c) {
  if (!c.streamingAssetPath) {
    const std::string& full = FullPathOf(c);
    const auto at = full.find(STREAMING_ASSETS_FOLDER);
    c.streamingAssetPath = at == std::string::npos
                               ? std::string()
                               : PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), full.substr(at + 16));
  }
  return *c.streamingAssetPath;
}

const std::string& AssetLink::WWWPathOf(Cache& c) {
  if (!c.cachedWWWStreamingAssetPath)
    c.cachedWWWStreamingAssetPath =
        PathUtils::AppendWwwJarPrefix(PathUtils::AppendWwwFilePrefix(StreamingAssetPathOf(c)));
  return *c.cachedWWWStreamingAssetPath;
}

const std::string& AssetLink::FullPath() const { return FullPathOf(Synced()); }

const std::string& AssetLink::Name() const {
  Cache& c = Synced();
  if (!c.name) {
    const std::string noExtension = PathUtils::RemovePathExtension(FullPathOf(c));
    const auto slash = noExtension.rfind('/');
    c.name = slash == std::string::npos ? noExtension : noExtension.substr(slash + 1);
  }
  return *c.name;
}

const std::string& AssetLink::ResourcePath() const { return ResourcePathOf(Synced()); }
const std::string& AssetLink::StreamingAssetPath() const { return StreamingAssetPathOf(Synced()); }
const std::string& AssetLink::WWWStreamingAssetPath() const { return WWWPathOf(Synced()); }

bool AssetLink::IsLoaded() const {
  const Cache& c = Synced();
  return c.loadedAsset || c.loadedWWW;
}

// A path holding both folder names loads as a resource, since that test comes first. A failed load
// leaves both slots empty, so the next call tries again.
void AssetLink::LoadInto(Cache& c) {
  if (c.loadedAsset || c.loadedWWW) return;
  if (!ResourcePathOf(c).empty()) {
    c.loadedWWW.reset();
    if (engine::AssetDatabase* db = engine::AssetDatabase::Current()) c.loadedAsset = db->LoadAny(*c.resourcePath);
    return;
  }
  if (!StreamingAssetPathOf(c).empty()) {
    c.loadedAsset.reset();
    auto request = FileRequest::Open(WWWPathOf(c));
    if (!request->Error().empty()) {
      CustomDebug::Log("AssetLink Error WWW :: " + request->Error());
      request->Dispose();
      return;
    }
    c.loadedWWW = std::move(request);
  }
}

void AssetLink::Load() { LoadInto(Synced()); }

void AssetLink::Unload() {
  Cache& c = Synced();
  if (c.loadedWWW) c.loadedWWW->Dispose();
  c.loadedAsset.reset();
  c.loadedWWW.reset();
}

std::shared_ptr<engine::Object> AssetLink::GetAsset() {
  Load();
  // Load has just synced the cache, so it can be read directly.
  return cache_->loadedAsset;
}

std::shared_ptr<engine::Object> AssetLink::GetInstance() {
  auto asset = GetAsset();
  return asset ? ObjectCreator::Create(asset) : nullptr;
}

std::shared_ptr<FileRequest> AssetLink::GetWWW() {
  Load();
  return cache_->loadedWWW;
}

void AssetLink::Defer(const std::shared_ptr<Cache>& cache, std::function<void()> work) {
  // Loading waits for the next frame step instead of blocking the caller.
  Scheduler* scheduler = Scheduler::Instance();
  // With no scheduler the work runs here, so the callback can fire before LoadAsync returns.
  if (!scheduler) {
    work();
    return;
  }
  // The raw cache pointer is the call's target; the work queued by LoadAsync holds a shared
  // pointer to the same cache.
  scheduler->CallMethodWithDelay(cache.get(), engine::Delegate<void()>(std::move(work)), 0.0f, true);
}

// The callback also runs after a failed load, so it must check what it gets. Two calls made before
// the deferred step both queue work, but the second finds the cache filled if the first succeeded.
void AssetLink::LoadAsync(std::function<void()> callback) {
  std::shared_ptr<Cache> cache = cache_;
  Synced();
  if (cache->loadedAsset || cache->loadedWWW) {
    if (callback) callback();
    return;
  }
  Defer(cache, [cache, callback = std::move(callback)] {
    LoadInto(*cache);
    if (callback) callback();
  });
}

// Gives null when nothing loaded, and also when the link loaded as a file request.
void AssetLink::GetAssetAsync(std::function<void(std::shared_ptr<engine::Object>)> callback) {
  std::shared_ptr<Cache> cache = cache_;
  LoadAsync([cache, callback = std::move(callback)] {
    if (callback) callback(cache->loadedAsset);
  });
}

void AssetLink::GetInstanceAsync(std::function<void(std::shared_ptr<engine::Object>)> callback) {
  std::shared_ptr<Cache> cache = cache_;
  LoadAsync([cache, callback = std::move(callback)] {
    if (callback) callback(cache->loadedAsset ? ObjectCreator::Create(cache->loadedAsset) : nullptr);
  });
}

void AssetLink::GetWWWAsync(std::function<void(std::shared_ptr<FileRequest>)> callback) {
  std::shared_ptr<Cache> cache = cache_;
  LoadAsync([cache, callback = std::move(callback)] {
    if (callback) callback(cache->loadedWWW);
  });
}

void AssetLink::SetAsset(std::shared_ptr<engine::Object>) {}

void AssetLink::Describe(engine::TypeBuilder<AssetLink>& t) { t.Field("assetGUID", &AssetLink::assetGUID); }

}  // namespace game
