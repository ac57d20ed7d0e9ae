/*
 * Passes native load results on to two callbacks that belong to the class, not to a loader: Init
 * on one loader replaces them for the others, and OnTextureLoad or OnTextureFail forwards both
 * handles unchanged.
 */
#include "game/platform/kx_texture_manager.h"

namespace game {

ClassValue<ITextureLoader::Callback> KxTextureManager::KxTextureLoader::callbackLoad;
ClassValue<ITextureLoader::Callback> KxTextureManager::KxTextureLoader::callbackFail;

void KxTextureManager::KxTextureLoader::Init(Callback load, Callback fail) {
  callbackLoad = std::move(load);
  callbackFail = std::move(fail);
}

void KxTextureManager::KxTextureLoader::Deinit() {
  // From here on a late result is dropped by the null checks below.
  callbackLoad = nullptr;
  callbackFail = nullptr;
}

void KxTextureManager::KxTextureLoader::OnTextureLoad(NativeHandle id, NativeHandle handle) {
  if (callbackLoad.Get()) callbackLoad.Get()(id, handle);
}

void KxTextureManager::KxTextureLoader::OnTextureFail(NativeHandle id, NativeHandle handle) {
  if (callbackFail.Get()) callbackFail.Get()(id, handle);
}

}  // namespace game
