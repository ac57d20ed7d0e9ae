/*
 * Implements the tagged value that crosses the bridge, and the text forms derived from its kind. A
 * value carries its kind apart from its content, so a null still says which Java type it stands
 * for. Method descriptors are built from those kinds and parsed back through the same type table,
 * which keeps both directions in step.
 */
#include "engine/java/java_value.h"

#include "engine/java/java_proxy.h"

namespace engine {

JavaValue::JavaValue(std::shared_ptr<JavaProxy> proxy) : kind_(JavaKind::Proxy) {
  // A null pointer leaves the content empty, so IsNull is true and the value equals
  // Null(JavaKind::Proxy). Storing the empty pointer would break both.
  if (proxy) value_ = std::move(proxy);
}

JavaValue JavaValue::Null(JavaKind kind) {
  JavaValue v;
  v.kind_ = kind;
  return v;
}

JavaValue JavaValue::DefaultOf(JavaKind kind) {
  switch (kind) {
    case JavaKind::Bool:
      return JavaValue(false);
    case JavaKind::Int:
      return JavaValue(std::int32_t{0});
    case JavaKind::Long:
      return JavaValue(std::int64_t{0});
    case JavaKind::Void:
      return JavaValue();
    case JavaKind::String:
    case JavaKind::StringArray:
    case JavaKind::Proxy:
      // The three reference kinds leave the switch and share the null below.
      break;
  }
  return Null(kind);
}

bool JavaValue::AsBool() const {
  const bool* v = std::get_if<bool>(&value_);
  return v && *v;
}

std::int32_t JavaValue::AsInt() const {
  const std::int32_t* v = std::get_if<std::int32_t>(&value_);
  return v ? *v : 0;
}

std::int64_t JavaValue::AsLong() const {
  const std::int64_t* v = std::get_if<std::int64_t>(&value_);
  return v ? *v : 0;
}

// Another kind, or a null String, gives a reference to a static empty string that outlives the
// call. Only IsNull tells a null from a real empty string.
const std::string& JavaValue::AsString() const {
  static const std::string empty;
  const std::string* v = std::get_if<std::string>(&value_);
  return v ? *v : empty;
}

const JavaStringArray& JavaValue::AsStringArray() const {
  static const JavaStringArray empty;
  const JavaStringArray* v = std::get_if<JavaStringArray>(&value_);
  return v ? *v : empty;
}

const std::shared_ptr<JavaProxy>& JavaValue::AsProxy() const {
  static const std::shared_ptr<JavaProxy> none;
  const auto* v = std::get_if<std::shared_ptr<JavaProxy>>(&value_);
  return v ? *v : none;
}

namespace {
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

std::string JavaValue::ToString() const {
  // Nulls leave here, so the Proxy case below can follow its pointer.
  if (IsNull()) return "null";
  switch (kind_) {
    case JavaKind::Void:
      return "void";
    case JavaKind::Bool:
      return AsBool() ? "true" : "false";
    case JavaKind::Int:
      return std::to_string(AsInt());
    case JavaKind::Long:
      return std::to_string(AsLong()) + "L";
    case JavaKind::String:
      return Quoted(AsString());
    case JavaKind::StringArray: {
      std::string out = "[";
      for (const auto& item : AsStringArray()) {
        // A size above 1 means something follows the opening bracket, since even an empty string
        // adds two quotes.
        if (out.size() > 1) out += ", ";
        out += item ? Quoted(*item) : "null";
      }
      return out + "]";
    }
    case JavaKind::Proxy:
      return "proxy#" + std::to_string(AsProxy()->Id());
  }
  return "?";
}

// Comparing the kind keeps a null String different from a null proxy. Proxies are equal only when
// they are the same object.
bool operator==(const JavaValue& a, const JavaValue& b) { return a.kind_ == b.kind_ && a.value_ == b.value_; }

std::string JavaTypeDescriptor(JavaKind kind) {
  switch (kind) {
    case JavaKind::Void:
      return "V";
    case JavaKind::Bool:
      return "Z";
    case JavaKind::Int:
      return "I";
    case JavaKind::Long:
      return "J";
    case JavaKind::String:
      return "Ljava/lang/String;";
    case JavaKind::StringArray:
      return "[Ljava/lang/String;";
    // JNI writes packages with slashes, so this gives
    // "Lcom/kxcorekit/KxActivity/IKxCoreKitCallback;".
    case JavaKind::Proxy: {
      std::string name = kCallbackInterface;
      for (char& c : name)
        if (c == '.') c = '/';
      return "L" + name + ";";
    }
  }
  return "V";
}

std::string JavaMethodDescriptor(std::span<const JavaValue> args, JavaKind result) {
  std::string d = "(";
  for (const JavaValue& a : args) d += JavaTypeDescriptor(a.Kind());
  return d + ")" + JavaTypeDescriptor(result);
}

std::optional<JavaSignature> ParseJavaMethodDescriptor(std::string_view d) {
  // Void is left out because it cannot be an argument; the result is checked for "V" separately.
  static constexpr JavaKind kinds[] = {JavaKind::Bool,   JavaKind::Int,         JavaKind::Long,
                                       JavaKind::String, JavaKind::StringArray, JavaKind::Proxy};
  auto next = [&](JavaKind& out) {
    for (JavaKind k : kinds) {
      const std::string t = JavaTypeDescriptor(k);
      // No descriptor in the table is the start of another, so the order of the kinds does not
      // matter.
      if (d.starts_with(t)) {
        out = k;
        d.remove_prefix(t.size());
        return true;
      }
    }
    return false;
  };
  if (!d.starts_with('(')) return std::nullopt;
  d.remove_prefix(1);
  JavaSignature sig;
  // For "(ZI)J" this collects Bool and Int, stops at the bracket and leaves "J" for the result.
  // Without a closing bracket the text runs out, `next` fails and the loop ends with none.
  while (!d.starts_with(')')) {
    JavaKind k;
    if (!next(k)) return std::nullopt;
    sig.args.push_back(k);
  }
  d.remove_prefix(1);
  if (d == "V") return sig;
  // Text left over after the result makes the whole descriptor invalid.
  if (!next(sig.result) || !d.empty()) return std::nullopt;
  return sig;
}

const char* JavaKindName(JavaKind kind) {
  switch (kind) {
    case JavaKind::Void:
      return "void";
    case JavaKind::Bool:
      return "boolean";
    case JavaKind::Int:
      return "int";
    case JavaKind::Long:
      return "long";
    case JavaKind::String:
      return "String";
    case JavaKind::StringArray:
      return "String[]";
    case JavaKind::Proxy:
      return "IKxCoreKitCallback";
  }
  return "?";
}

std::string JavaKindList(std::span<const JavaValue> args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += JavaKindName(args[i].Kind());
  }
  return out + ")";
}

}  // namespace engine
