#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class JavaProxy;

// What crosses the bridge to the plugin classes. Void is a result kind only.
enum class JavaKind : std::uint8_t { Void, Bool, Int, Long, String, StringArray, Proxy };

// A String[] whose entries may be null.
using JavaStringArray = std::vector<std::optional<std::string>>;

// One argument or result: a boolean, a 32-bit int, a 64-bit long, a string, a string array, a
// callback proxy, or a null of one of the three reference kinds. A null keeps its kind, so the
// method it is passed to can be found by its Java signature.
class JavaValue {
 public:
  JavaValue() = default;  // void
  JavaValue(bool v) : kind_(JavaKind::Bool), value_(v) {}
  JavaValue(std::int32_t v) : kind_(JavaKind::Int), value_(v) {}
  JavaValue(std::int64_t v) : kind_(JavaKind::Long), value_(v) {}
  JavaValue(std::string v) : kind_(JavaKind::String), value_(std::move(v)) {}
  JavaValue(std::string_view v) : JavaValue(std::string(v)) {}
  JavaValue(const char* v) : JavaValue(std::string(v)) {}
  JavaValue(JavaStringArray v) : kind_(JavaKind::StringArray), value_(std::move(v)) {}
  // A null pointer is the null proxy.
  JavaValue(std::shared_ptr<JavaProxy> proxy);
  // A null String, String[] or proxy.
  static JavaValue Null(JavaKind kind);
  // The value a failed call gives: false, 0, or null.
  static JavaValue DefaultOf(JavaKind kind);

  JavaKind Kind() const { return kind_; }
  bool IsNull() const { return std::holds_alternative<std::monostate>(value_) && kind_ != JavaKind::Void; }

  // Each reads the value of its own kind, or the default (false, 0, "", empty, none) for another.
  bool AsBool() const;
  std::int32_t AsInt() const;
  std::int64_t AsLong() const;
  const std::string& AsString() const;
  const JavaStringArray& AsStringArray() const;
  const std::shared_ptr<JavaProxy>& AsProxy() const;

  // For logs and recorded calls: true, 7, 7L, "text", ["a", null], proxy, null.
  std::string ToString() const;

  friend bool operator==(const JavaValue& a, const JavaValue& b);

 private:
  JavaKind kind_ = JavaKind::Void;
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, JavaStringArray,
               std::shared_ptr<JavaProxy>>
      value_;
};

using JavaArgs = std::vector<JavaValue>;

// The interface every callback proxy implements, named as the plugin names it.
inline constexpr const char* kCallbackInterface = "com.kxcorekit.KxActivity.IKxCoreKitCallback";

// The JNI type descriptor of a kind ("Z", "I", "J", "Ljava/lang/String;", "[Ljava/lang/String;",
// the callback interface, "V").
std::string JavaTypeDescriptor(JavaKind kind);
// A method descriptor from argument and result kinds: "(Ljava/lang/String;Z)V".
std::string JavaMethodDescriptor(std::span<const JavaValue> args, JavaKind result);
// The argument and result kinds of a method descriptor made of the bridge's kinds; none for any
// other descriptor.
struct JavaSignature {
  std::vector<JavaKind> args;
  JavaKind result = JavaKind::Void;
};
std::optional<JavaSignature> ParseJavaMethodDescriptor(std::string_view descriptor);
// "(String, boolean)" for messages.
std::string JavaKindList(std::span<const JavaValue> args);
const char* JavaKindName(JavaKind kind);

}  // namespace engine
