#pragma once

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/type_name.h"
#include "game/platform/kx_java_class.h"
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

  // Before the first call for T; once a handle is kept the name changes nothing.
  static void RegisterClassName(std::string_view name) {
    State& s = state.Get();
    if (s.instance && s.instance->HasHandle()) return;
    s.className = name;
    s.instance.reset();
  }

  // The class's name made and its handle found now rather than at the first call.
  static void Prepare() { Instance().Resolve(); }

  static void CallStatic(std::string_view methodName, const engine::JavaArgs& args = {}) {
    Instance().CallStatic(methodName, args);
  }
  // ReturnType is bool, int or std::string.
  template <class ReturnType>
  static ReturnType CallStatic(std::string_view methodName, const engine::JavaArgs& args = {}) {
    return Instance().template CallStatic<ReturnType>(methodName, args);
  }

  // "com.kxcorekit.KxActivity.KxActivity".
  static std::string QualifiedName() {
    State& s = state.Get();
    if (s.className.empty()) s.className = engine::SimpleTypeName<T>();
    return fmt::format(fmt::runtime(ClassNameFormat), s.className, s.className);
  }

 private:
  struct State {
    std::optional<KxJavaClass> instance;
    std::string className;
  };

  static KxJavaClass& Instance() {
    State& s = state.Get();
    if (!s.instance) s.instance.emplace(QualifiedName());
    return *s.instance;
  }

  static inline ClassValue<State> state;
};

}  // namespace game
