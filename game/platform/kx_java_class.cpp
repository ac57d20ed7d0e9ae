/*
 * Sends each plugin call through the bridge that is current at that moment, first looking the
 * class handle up again when none is held or the bridge has changed.
 */
#include "game/platform/kx_java_class.h"

#include "engine/core/log.h"

namespace game {

engine::JavaValue KxJavaClass::Call(std::string_view methodName, const engine::JavaArgs& args,
                                    engine::JavaKind result) {
  engine::JavaBridge* bridge = engine::JavaBridge::Current();
  if (!bridge) {
    engine::Log::Error("no plugin host for " + name_ + "." + std::string(methodName));
    return engine::JavaValue::DefaultOf(result);
  }
  if (!Resolve()) return engine::JavaValue::DefaultOf(result);
  return bridge->CallStatic(*handle_, methodName, args, result);
}

bool KxJavaClass::Resolve() {
  engine::JavaBridge* bridge = engine::JavaBridge::Current();
  if (!bridge) return false;
  if (!handle_ || bridge_ != bridge) {
    handle_ = bridge->FindClass(name_);
    // A failed lookup clears the bridge as well, so handle and bridge are either both set or both
    // null.
    bridge_ = handle_ ? bridge : nullptr;
  }
  return handle_ != nullptr;
}

}  // namespace game
