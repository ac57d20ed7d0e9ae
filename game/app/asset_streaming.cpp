/*
 * Derives the name and file path once in the constructor, then opens the file on the first Load
 * and keeps the request until Unload. LoadAsync and GetWWW both go through Load.
 */
#include "game/app/asset_streaming.h"

#include "game/util/custom_debug.h"
#include "game/util/path_utils.h"

namespace game {

AssetStreaming::AssetStreaming(std::string path) : fullPath(std::move(path)) {
  const std::string noExtension = PathUtils::RemovePathExtension(fullPath);
  // Falls back to the full path when removing the extension leaves nothing, so the name is not
  // lost.
  const std::string& base = noExtension.empty() ? fullPath : noExtension;
  const auto slash = base.rfind('/');
  name = slash == std::string::npos ? base : base.substr(slash + 1);
  const auto at = fullPath.find("StreamingAssets/");
  // Adding 16 skips "StreamingAssets/": "Assets/StreamingAssets/a/b.json" matches at 7 and leaves
  // "a/b.json".
  streamingAssetPath = at == std::string::npos
                           ? fullPath
                           : PathUtils::AppendPathComponent(PathUtils::GetDataRoot(), fullPath.substr(at + 16));
}

const std::string& AssetStreaming::WWWStreamingAssetPath() {
  if (cachedWWWStreamingAssetPath.empty())
    cachedWWWStreamingAssetPath = PathUtils::AppendWwwJarPrefix(PathUtils::AppendWwwFilePrefix(streamingAssetPath));
  return cachedWWWStreamingAssetPath;
}

void AssetStreaming::Load() {
  if (loadedWWW) return;
  auto request = FileRequest::Open(WWWStreamingAssetPath());
  // A failed request is not kept, so IsLoaded stays false and the next Load opens the file again.
  if (!request->Error().empty()) {
    CustomDebug::Log("AssetLink Error WWW :: " + request->Error());
    return;
  }
  loadedWWW = std::move(request);
}

void AssetStreaming::LoadAsync(std::function<void()> callback) {
  // Local files: loads at once and calls back once.
  Load();
  if (callback) callback();
}

void AssetStreaming::Unload() {
  if (loadedWWW) loadedWWW->Dispose();
  loadedWWW.reset();
}

std::shared_ptr<FileRequest> AssetStreaming::GetWWW() {
  Load();
  return loadedWWW;
}

}  // namespace game
