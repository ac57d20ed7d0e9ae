#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/java/java_bridge.h"

namespace game {

// A plugin class reached by its fully qualified name: the handle is found on the first call and
// kept (one that cannot be found is not kept, and the next call looks again; another bridge means
// another handle). A failed call is logged by the bridge and gives the result's default.
class KxJavaClass {
 public:
  KxJavaClass() = default;
  explicit KxJavaClass(std::string qualifiedName) : name_(std::move(qualifiedName)) {}

  const std::string& QualifiedName() const { return name_; }
  bool HasHandle() const { return handle_ != nullptr; }
  // Finds the handle now, when a plugin host is there, so the first call does not.
  bool Resolve();

  void CallStatic(std::string_view methodName, const engine::JavaArgs& args = {}) {
    Call(methodName, args, engine::JavaKind::Void);
  }
  // ReturnType is bool, int or std::string.
  template <class ReturnType>
  ReturnType CallStatic(std::string_view methodName, const engine::JavaArgs& args = {}) {
    if constexpr (std::is_same_v<ReturnType, bool>) {
      return Call(methodName, args, engine::JavaKind::Bool).AsBool();
    } else if constexpr (std::is_same_v<ReturnType, int>) {
      return Call(methodName, args, engine::JavaKind::Int).AsInt();
    } else {
      static_assert(std::is_same_v<ReturnType, std::string>, "plugin results are bool, int or string");
      return Call(methodName, args, engine::JavaKind::String).AsString();
    }
  }

  engine::JavaValue Call(std::string_view methodName, const engine::JavaArgs& args, engine::JavaKind result);

 private:
  std::string name_;
  std::shared_ptr<engine::JavaClass> handle_;
  const engine::JavaBridge* bridge_ = nullptr;  // the bridge the handle came from
};

}  // namespace game
