/*
 * Builds the proxy outside the header's template, which stands before the proxy's full definition.
 */
#include "game/platform/kx_android_java_callback.h"

namespace game {

std::shared_ptr<engine::JavaProxy> KxAndroidJavaCallback::MakeProxy(std::shared_ptr<KxAndroidCallback> callback) {
  return std::make_shared<JavaCallbackProxy>(std::move(callback));
}

}  // namespace game
