#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/java/java_bridge.h"
#include "game/util/class_state.h"

namespace game {

// Static calls into the plugin class that belongs to the system class T: com.kxcorekit.{0}.{0},
// where {0} is T's short name unless another was registered before the first call. The class handle
// is found on the first call and kept (a handle that cannot be found is not kept, and the next call
// tries again). A failed call is logged by the bridge and gives the result's default.
template <class T>
class KxAndroidJavaSingletone {
 public:
  static constexpr const char* ClassNameFormat = "com.kxcorekit.{0}.{1}";

  // Before the first call for T; afterwards the kept handle is used and the name changes nothing.
  static void RegisterClassName(std::string_view name) {
    State& s = GetState();
    if (!s.instance) s.className = name;
  }

  static void CallStatic(std::string_view methodName, engine::JavaArgs args = {}) {
    Call(methodName, args, engine::JavaKind::Void);
  }

  // ReturnType is bool, int or std::string.
  template <class ReturnType>
  static ReturnType CallStatic(std::string_view methodName, engine::JavaArgs args = {}) {
    if constexpr (std::is_same_v<ReturnType, bool>) {
      return Call(methodName, args, engine::JavaKind::Bool).AsBool();
    } else if constexpr (std::is_same_v<ReturnType, int>) {
      return Call(methodName, args, engine::JavaKind::Int).AsInt();
    } else {
      static_assert(std::is_same_v<ReturnType, std::string>, "plugin results are bool, int or string");
      return Call(methodName, args, engine::JavaKind::String).AsString();
    }
  }

  // "com.kxcorekit.KxActivity.KxActivity".
  static std::string QualifiedName() {
    State& s = GetState();
    if (s.className.empty()) s.className = engine::SimpleTypeName<T>();
    return fmt::format(fmt::runtime(ClassNameFormat), s.className, s.className);
  }

 private:
  struct State {
    std::shared_ptr<engine::JavaClass> instance;
    const engine::JavaBridge* bridge = nullptr;  // the bridge the handle came from
    std::string className;
  };

  static State& GetState() { return state.Get(); }

  static inline ClassValue<State> state;

  static engine::JavaValue Call(std::string_view methodName, const engine::JavaArgs& args, engine::JavaKind result) {
    engine::JavaBridge* bridge = engine::JavaBridge::Current();
    if (!bridge) {
      engine::Log::Error("no plugin host for " + QualifiedName() + "." + std::string(methodName));
      return engine::JavaValue::DefaultOf(result);
    }
    State& s = GetState();
    if (!s.instance || s.bridge != bridge) {
      s.instance = bridge->FindClass(QualifiedName());
      s.bridge = s.instance ? bridge : nullptr;
      if (!s.instance) return engine::JavaValue::DefaultOf(result);
    }
    return bridge->CallStatic(*s.instance, methodName, args, result);
  }
};

}  // namespace game
