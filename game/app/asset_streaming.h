#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/app/asset.h"
#include "game/app/file_request.h"

namespace game {

// A streaming asset named by path rather than GUID. A path without "StreamingAssets/" is used as the
// file path as it stands.
class AssetStreaming : public Asset {
 public:
  explicit AssetStreaming(std::string fullPath);

  const std::string& Name() const { return name; }
  const std::string& FullPath() const { return fullPath; }
  const std::string& StreamingAssetPath() const { return streamingAssetPath; }
  const std::string& WWWStreamingAssetPath();

  bool IsLoaded() const override { return loadedWWW != nullptr; }
  void Load() override;
  void LoadAsync(std::function<void()> callback) override;
  void Unload() override;
  std::shared_ptr<FileRequest> GetWWW();

 private:
  std::string name;
  std::string fullPath;
  std::string streamingAssetPath;
  std::string cachedWWWStreamingAssetPath;
  std::shared_ptr<FileRequest> loadedWWW;
};

}  // namespace game
