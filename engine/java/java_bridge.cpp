/*
 * Puts one layer of checks and logging around the Do methods that each host implements, so a
 * failure the host reports reaches the caller as a default value or as nothing. It also holds the
 * process-wide current bridge in an atomic pointer.
 */
#include "engine/java/java_bridge.h"

#include <atomic>

#include "engine/core/log.h"

namespace engine {

namespace {
std::atomic<JavaBridge*> currentBridge{nullptr};

std::string CallText(const JavaClass& cls, std::string_view method, std::span<const JavaValue> args) {
  return cls.Name() + "." + std::string(method) + JavaKindList(args);
}
}  // namespace

JavaBridge* JavaBridge::Current() { return currentBridge.load(std::memory_order_acquire); }

// The pointer is not owned: whoever sets a bridge keeps it alive until another one, or null, takes
// its place.
void JavaBridge::SetCurrent(JavaBridge* bridge) { currentBridge.store(bridge, std::memory_order_release); }

std::shared_ptr<JavaClass> JavaBridge::FindClass(std::string_view qualifiedName) {
  std::string error;
  std::shared_ptr<JavaClass> cls = DoFindClass(qualifiedName, &error);
  if (!cls)
    Log::Error("plugin class " + std::string(qualifiedName) + " not found (" + HostName() +
               "): " + (error.empty() ? "no such class" : error));
  return cls;
}

JavaValue JavaBridge::CallStatic(const JavaClass& cls, std::string_view method, std::span<const JavaValue> args,
                                 JavaKind result) {
  Outcome out = DoCallStatic(cls, method, args, result);
  if (!out.error.empty()) {
    Log::Error("plugin call " + CallText(cls, method, args) + " failed (" + HostName() + "): " + out.error);
    return JavaValue::DefaultOf(result);
  }
  // A host may succeed with the wrong kind, such as an int where a boolean was asked for. Checking
  // here lets callers read the result without looking at its kind.
  if (out.value.Kind() != result) {
    Log::Error("plugin call " + CallText(cls, method, args) + " returned " + JavaKindName(out.value.Kind()) +
               " where " + JavaKindName(result) + " was expected (" + HostName() + ")");
    return JavaValue::DefaultOf(result);
  }
  return std::move(out.value);
}

std::optional<std::string> JavaBridge::GetStaticStringField(const JavaClass& cls, std::string_view field) {
  Outcome out = DoGetStaticStringField(cls, field);
  if (!out.error.empty() || out.value.Kind() != JavaKind::String) {
    Log::Error("plugin field " + cls.Name() + "." + std::string(field) + " cannot be read (" + HostName() +
               "): " + (out.error.empty() ? "not a String" : out.error));
    return std::nullopt;
  }
  // A null String field is not a failure, so it gives none without a log line.
  if (out.value.IsNull()) return std::nullopt;
  return out.value.AsString();
}

}  // namespace engine
