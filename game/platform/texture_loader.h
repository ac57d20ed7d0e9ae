#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

// A native picture loader a platform may register with TextureManager: it reports a picture's size
// and loads it into a native texture handle (0: none), at once or later through its callbacks
// (texture id, new handle), which may come from another thread.
class ITextureLoader {
 public:
  using NativeHandle = std::uint64_t;
  using Callback = std::function<void(NativeHandle textureId, NativeHandle newHandle)>;
  struct TextureInfo {
    bool exist = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };

  virtual ~ITextureLoader() = default;
  virtual void Init(Callback callbackLoad, Callback callbackFail) = 0;
  virtual TextureInfo GetInfo(const std::string& imagePath) = 0;
  virtual NativeHandle LoadTexture(const std::string& imagePath, bool doMipMaps) = 0;
  virtual NativeHandle LoadTextureAsync(const std::string& imagePath, bool doMipMaps) = 0;
  virtual void ReleaseTexture(NativeHandle handle) = 0;
  virtual void Deinit() = 0;
};

}  // namespace game
