#pragma once

#include <string>

#include "game/platform/texture_loader.h"
#include "game/util/class_state.h"

namespace game {

// The native picture loader of this platform, which loads nothing: TextureManager loads pictures
// itself here.
class KxTextureManager {
 public:
  class KxTextureLoader final : public ITextureLoader {
   public:
    void Init(Callback callbackLoad, Callback callbackFail) override;
    TextureInfo GetInfo(const std::string&) override { return {}; }
    NativeHandle LoadTexture(const std::string&, bool) override { return 0; }
    NativeHandle LoadTextureAsync(const std::string&, bool) override { return 0; }
    void ReleaseTexture(NativeHandle) override {}
    void Deinit() override;

    static void OnTextureLoad(NativeHandle id, NativeHandle handle);
    static void OnTextureFail(NativeHandle id, NativeHandle handle);

   private:
    static ClassValue<Callback> callbackLoad;
    static ClassValue<Callback> callbackFail;
  };

  // Registers no loader on this platform.
  static void RuntimeInitialize() {}
};

}  // namespace game
