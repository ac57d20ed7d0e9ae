#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "game/platform/texture_loader.h"
#include "game/util/class_state.h"

namespace game {

// Pictures loaded from files into textures, at once or in the background, by the engine or by a
// registered native loader. Every load gives a texture of its own (never null): a small black
// placeholder until, or unless, the picture arrives; an unreadable picture is logged and leaves the
// placeholder. Textures clamp at their edges.
//
// Threads: loads and unloads are made on the main thread; a background load reads its file on a
// worker thread and fills its texture on the main thread.
class TextureManager {
 public:
  // Replaces the native loader (none: ignored); the old one is deinitialised.
  static void RegisterLoader(std::shared_ptr<ITextureLoader> newLoader);
  static std::shared_ptr<engine::Texture> LoadTexture(const std::string& imagePath, bool doMipMaps);
  // A preloadWidth x preloadHeight placeholder at once, filled when the picture has been read.
  static std::shared_ptr<engine::Texture> LoadTextureAsync(const std::string& imagePath, bool doMipMaps,
                                                           int preloadWidth = 4, int preloadHeight = 4);
  // A texture still loading stops waiting for its picture; a native one is released.
  static void UnloadTexture(const std::shared_ptr<engine::Texture>& texture);
  // Background loads still waiting for their pictures.
  static std::size_t LoadingCount();

 private:
  struct Loading {
    std::weak_ptr<engine::Texture> texture;
    ITextureLoader::NativeHandle nativeHandle = 0;
  };
  struct State {
    bool initialized = false;
    bool isExistExternalLoader = false;
    std::shared_ptr<ITextureLoader> externalLoader;
    std::map<std::uint64_t, Loading> loadingTextures;  // by texture id
    std::map<const engine::Texture*, ITextureLoader::NativeHandle> nativeHandles;
    std::uint64_t nextId = 1;
  };

  static void EnsureInitialized();
  static std::shared_ptr<engine::Texture> Placeholder(const std::string& imagePath, int width, int height);
  static void Fill(engine::Texture& texture, const std::string& imagePath, const std::string& bytes,
                   const std::string& error);
  static void OnTextureLoad(ITextureLoader::NativeHandle id, ITextureLoader::NativeHandle handle);
  static void OnTextureFail(ITextureLoader::NativeHandle id, ITextureLoader::NativeHandle handle);

  // Guarded by the lock in the source: a native loader may call back from its own thread.
  static ClassValue<State> state;
};

}  // namespace game
