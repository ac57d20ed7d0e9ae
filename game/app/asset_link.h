#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/asset.h"
#include "game/app/file_request.h"

namespace game {

// A link to an asset by GUID only. The GUID map turns it into a project path; a path inside
// "Resources/" loads from the resources, one inside "StreamingAssets/" as a file. Paths and the loaded
// asset are cached in the link for the rest of the run.
class AssetLink : public Asset {
 public:
  static constexpr const char* RESOURCE_FOLDER = "Resources/";
  static constexpr const char* STREAMING_ASSETS_FOLDER = "StreamingAssets/";

  AssetLink() = default;
  // Leaves everything else to designer data.
  explicit AssetLink(std::shared_ptr<engine::Object> asset);
  // Sets the project path directly.
  explicit AssetLink(std::string fullPath);
  AssetLink(const AssetLink& other);
  AssetLink& operator=(const AssetLink& other);
  ~AssetLink() override = default;

  std::string assetGUID;  // designer data

  const std::string& FullPath() const;
  bool IsAssetExists() const { return !FullPath().empty(); }
  const std::string& Name() const;
  const std::string& ResourcePath() const;
  bool IsResource() const { return !ResourcePath().empty(); }
  const std::string& StreamingAssetPath() const;
  bool IsStreamingAsset() const { return !StreamingAssetPath().empty(); }
  const std::string& WWWStreamingAssetPath() const;

  bool IsLoaded() const override;
  void Load() override;
  void LoadAsync(std::function<void()> callback) override;
  void Unload() override;

  std::shared_ptr<engine::Object> GetAsset();
  // A new copy of the asset (see ObjectCreator::Create), or none.
  std::shared_ptr<engine::Object> GetInstance();
  std::shared_ptr<FileRequest> GetWWW();
  void GetAssetAsync(std::function<void(std::shared_ptr<engine::Object>)> callback);
  void GetInstanceAsync(std::function<void(std::shared_ptr<engine::Object>)> callback);
  void GetWWWAsync(std::function<void(std::shared_ptr<FileRequest>)> callback);

  // An authoring-tool operation; no effect in the running game.
  virtual void SetAsset(std::shared_ptr<engine::Object> asset);

  static void Describe(engine::TypeBuilder<AssetLink>& t);

 private:
  // Shared with pending asynchronous loads, which may outlive this link.
  struct Cache {
    std::string guid;
    std::string fullPath;
    bool guidLookedUp = false;  // the GUID map never changes, so one look is enough
    std::optional<std::string> resourcePath;
    std::optional<std::string> name;
    std::optional<std::string> streamingAssetPath;
    std::optional<std::string> cachedWWWStreamingAssetPath;
    std::shared_ptr<engine::Object> loadedAsset;
    std::shared_ptr<FileRequest> loadedWWW;
  };
  Cache& Synced() const;
  static void LoadInto(Cache& cache);
  static const std::string& FullPathOf(Cache& cache);
  static const std::string& ResourcePathOf(Cache& cache);
  static const std::string& StreamingAssetPathOf(Cache& cache);
  static const std::string& WWWPathOf(Cache& cache);
  static void Defer(const std::shared_ptr<Cache>& cache, std::function<void()> work);

  std::shared_ptr<Cache> cache_ = std::make_shared<Cache>();
};

}  // namespace game
