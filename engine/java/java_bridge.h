#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/java/java_value.h"

namespace engine {

// A class of the plugin library, found by its fully qualified name.
class JavaClass {
 public:
  explicit JavaClass(std::string name) : name_(std::move(name)) {}
  virtual ~JavaClass() = default;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// The one road to the plugin library's classes: class handles by fully qualified name, static
// calls by method name with an ordered argument list, static string fields. Three hosts stand
// behind it: a JVM in the process (JNI), the in-process desktop host, and a recorder for tests.
//
// Nothing here throws or aborts. A missing class or method, arguments that fit no method, or an
// exception inside the call are written to the log (whatever the build) and give the default
// result (false, 0, null).
//
// Threads: calls are made on the main thread. Proxies passed along may be called back on any thread.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // The bridge the game's plugin calls use; none until the application sets one.
  static JavaBridge* Current();
  static void SetCurrent(JavaBridge* bridge);

  // "jvm", "desktop" or "recording".
  virtual const char* HostName() const = 0;
  // One line for the start-up log: the host and what it runs on.
  virtual std::string Description() const { return HostName(); }

  // Null (logged) when the host has no class of that name. Nested classes are written with '$'.
  std::shared_ptr<JavaClass> FindClass(std::string_view qualifiedName);
  // The result has the kind asked for; on any failure it is that kind's default.
  JavaValue CallStatic(const JavaClass& cls, std::string_view method, std::span<const JavaValue> args,
                       JavaKind result = JavaKind::Void);
  // None (logged) when the class has no such static String field.
  std::optional<std::string> GetStaticStringField(const JavaClass& cls, std::string_view field);

 protected:
  // What a host reports: a value, or why there is none.
  struct Outcome {
    JavaValue value;
    std::string error;  // empty on success
  };
  static Outcome Fail(std::string why) { return {JavaValue(), std::move(why)}; }

  virtual std::shared_ptr<JavaClass> DoFindClass(std::string_view qualifiedName, std::string* error) = 0;
  virtual Outcome DoCallStatic(const JavaClass& cls, std::string_view method, std::span<const JavaValue> args,
                               JavaKind result) = 0;
  virtual Outcome DoGetStaticStringField(const JavaClass& cls, std::string_view field) = 0;
};

// Sets the current bridge for its lifetime and puts the previous one back.
class ScopedJavaBridge {
 public:
  explicit ScopedJavaBridge(JavaBridge* bridge) : previous_(JavaBridge::Current()) { JavaBridge::SetCurrent(bridge); }
  ~ScopedJavaBridge() { JavaBridge::SetCurrent(previous_); }
  ScopedJavaBridge(const ScopedJavaBridge&) = delete;
  ScopedJavaBridge& operator=(const ScopedJavaBridge&) = delete;

 private:
  JavaBridge* previous_;
};

}  // namespace engine
