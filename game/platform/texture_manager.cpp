/*
 * Loads pictures into textures by one of two routes: through a registered native loader, or by
 * reading the file and decoding it as PNG here. Both start from a black placeholder, which a
 * picture decoded here replaces. A background load waits as an entry in loadingTextures that holds
 * its texture weakly; delivery looks the entry up again, so removing it cancels the delivery. One
 * mutex guards the shared state, and the first load after a loader is registered initialises that
 * loader.
 */
#include "game/platform/texture_manager.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/java/worker_thread.h"
#include "game/app/asset_streaming.h"
#include "game/app/file_request.h"
#include "game/app/scheduler.h"

namespace game {

ClassValue<TextureManager::State> TextureManager::state;

namespace {

std::mutex& TextureLock() {
  static std::mutex lock;
  return lock;
}

// Reads the files of background loads, one after another.
engine::WorkerThread& TextureReader() {
  static engine::WorkerThread reader;
  return reader;
}

// Its address alone serves as the owner key for the scheduler; the value is not read.
const char textureDeliveryOwner = 0;

}  // namespace

// The caller must hold TextureLock, which is not recursive, so this must not lock it again.
void TextureManager::EnsureInitialized() {
  State& s = state.Get();
  if (s.initialized) return;
  if (s.externalLoader) {
    // Raised here and nowhere else, so it means that Init has been called; loads choose their
    // route by it.
    s.isExistExternalLoader = true;
    s.externalLoader->Init(&TextureManager::OnTextureLoad, &TextureManager::OnTextureFail);
  }
  s.initialized = true;
}

void TextureManager::RegisterLoader(std::shared_ptr<ITextureLoader> newLoader) {
  if (!newLoader) return;
  std::lock_guard lock(TextureLock());
  State& s = state.Get();
  // A loader replaced before its first load has had no Init, so it gets no Deinit either.
  if (s.externalLoader && s.isExistExternalLoader) s.externalLoader->Deinit();
  s.externalLoader = std::move(newLoader);
  s.isExistExternalLoader = false;
  s.initialized = false;
}

std::shared_ptr<engine::Texture> TextureManager::Placeholder(const std::string& imagePath, int width, int height) {
  engine::Image black(std::max(1, width), std::max(1, height));
  // Starts at byte 3 and steps by 4 to make the fourth byte of each pixel opaque: 3, 7, ... 63 in
  // a 4 x 4 picture.
  for (std::size_t i = 3; i < black.pixels.size(); i += 4) black.pixels[i] = 255;
  auto texture = std::make_shared<engine::Texture>(imagePath, std::move(black));
  texture->SetWrap(engine::WrapMode::Clamp);
  return texture;
}

void TextureManager::Fill(engine::Texture& texture, const std::string& imagePath, const std::string& bytes,
                          const std::string& error) {
  if (!error.empty()) {
    engine::Log::Warning("texture " + imagePath + " not loaded: " + error);
    return;
  }
  std::string why;
  engine::Image image = engine::Image::DecodePng(bytes, &why);
  if (image.Empty()) {
    engine::Log::Warning("texture " + imagePath + " is no picture: " + why);
    return;
  }
  texture.SetImage(std::move(image));
}

std::shared_ptr<engine::Texture> TextureManager::LoadTexture(const std::string& imagePath, bool doMipMaps) {
  std::unique_lock lock(TextureLock());
  EnsureInitialized();
  State& s = state.Get();
  if (s.isExistExternalLoader) {
    const ITextureLoader::TextureInfo info = s.externalLoader->GetInfo(imagePath);
    // A handle of 0 stands for a missing picture as well as a failed load; both give a 4 x 4
    // placeholder with no entry in nativeHandles.
    const ITextureLoader::NativeHandle handle = info.exist ? s.externalLoader->LoadTexture(imagePath, doMipMaps) : 0;
    auto texture = Placeholder(imagePath, handle ? info.width : 4, handle ? info.height : 4);
    if (handle) s.nativeHandles[texture.get()] = handle;
    return texture;
  }
  // Nothing below touches the shared state, so the file is read and decoded without holding up
  // other users of the lock.
  lock.unlock();
  // Its own texture, never one shared with anything else.
  auto texture = Placeholder(imagePath, 4, 4);
  AssetStreaming stream(imagePath);
  std::shared_ptr<FileRequest> request = FileRequest::Open(stream.WWWStreamingAssetPath());
  Fill(*texture, imagePath, request->Bytes(), request->Error());
  return texture;
}

std::shared_ptr<engine::Texture> TextureManager::LoadTextureAsync(const std::string& imagePath, bool doMipMaps,
                                                                  int preloadWidth, int preloadHeight) {
  std::lock_guard lock(TextureLock());
  EnsureInitialized();
  State& s = state.Get();
  auto texture = Placeholder(imagePath, preloadWidth, preloadHeight);
  const std::uint64_t id = s.nextId++;
  if (s.isExistExternalLoader) {
    const ITextureLoader::TextureInfo info = s.externalLoader->GetInfo(imagePath);
    // A native load is filed under the loader's own handle, not under id, because OnTextureLoad
    // and OnTextureFail look it up by the value the loader passes back.
    if (info.exist)
      if (const auto handle = s.externalLoader->LoadTextureAsync(imagePath, doMipMaps))
        s.loadingTextures[handle] = {texture, handle};
    return texture;
  }
  // Entered before the read is posted, so the fill finds it; the 0 marks a load with no native
  // handle.
  s.loadingTextures[id] = {texture, 0};
  const std::string url = AssetStreaming(imagePath).WWWStreamingAssetPath();
  TextureReader().Post([id, imagePath, url] {
    auto request = FileRequest::Open(url);
    // The picture goes into its texture on the main thread, unless the texture was let go meanwhile.
    Scheduler::Callback fill([id, imagePath, request] {
      std::shared_ptr<engine::Texture> target;
      {
        // The lock covers the look-up alone. The shared pointer taken here keeps the texture alive
        // while Fill decodes outside the lock.
        std::lock_guard lock(TextureLock());
        auto it = state->loadingTextures.find(id);
        if (it == state->loadingTextures.end()) return;
        target = it->second.texture.lock();
        state->loadingTextures.erase(it);
      }
      if (target) Fill(*target, imagePath, request->Bytes(), request->Error());
    });
    // With no fill coming, the entry has to go here, or LoadingCount would go on counting it.
    if (!Scheduler::CallOnMainThread(&textureDeliveryOwner, fill, 0)) {
      std::lock_guard lock(TextureLock());
      state->loadingTextures.erase(id);
      engine::Log::Warning("texture " + imagePath + " not filled: too many calls wait for the main thread");
    }
  });
  return texture;
}

void TextureManager::UnloadTexture(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return;
  std::lock_guard lock(TextureLock());
  State& s = state.Get();
  // Also sweeps out entries whose textures have already been let go.
  std::erase_if(s.loadingTextures, [&](const auto& entry) {
    auto held = entry.second.texture.lock();
    return !held || held == texture;
  });
  if (auto it = s.nativeHandles.find(texture.get()); it != s.nativeHandles.end()) {
    if (s.isExistExternalLoader) s.externalLoader->ReleaseTexture(it->second);
    s.nativeHandles.erase(it);
  }
  // The picture's memory goes with the texture's last holder; what this one drew is released now.
  texture->SetImage(engine::Image(1, 1));
}

std::size_t TextureManager::LoadingCount() {
  std::lock_guard lock(TextureLock());
  return state->loadingTextures.size();
}

// Moves a finished native load from loadingTextures to nativeHandles, where UnloadTexture finds
// the handle to release.
void TextureManager::OnTextureLoad(ITextureLoader::NativeHandle id, ITextureLoader::NativeHandle handle) {
  std::lock_guard lock(TextureLock());
  auto it = state->loadingTextures.find(id);
  if (!handle || it == state->loadingTextures.end()) return;
  if (auto texture = it->second.texture.lock()) state->nativeHandles[texture.get()] = handle;
  state->loadingTextures.erase(it);
}

void TextureManager::OnTextureFail(ITextureLoader::NativeHandle id, ITextureLoader::NativeHandle) {
  std::lock_guard lock(TextureLock());
  state->loadingTextures.erase(id);
}

}  // namespace game
