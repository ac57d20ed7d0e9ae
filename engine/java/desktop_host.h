#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/java_bridge.h"

namespace engine {

// The plugin classes as C++ in the process: each class is a table of static methods, each with its
// Java descriptor, so a call finds its method exactly as the JVM would (by name and by the kinds
// of its arguments and result) and a mismatch fails the same way. A method that throws is a Java
// exception: logged, default result.
class DesktopHost : public JavaBridge {
 public:
  using Method = std::function<JavaValue(std::span<const JavaValue> args)>;

  const char* HostName() const override { return "desktop"; }

  // `descriptor` as JNI writes it: "(Ljava/lang/String;Z)V" (JavaMethodDescriptor builds one).
  void AddMethod(std::string_view className, std::string_view method, std::string_view descriptor, Method body);
  void AddStaticField(std::string_view className, std::string_view field, std::function<std::string()> value);

  bool HasClass(std::string_view className) const { return classes_.count(className) > 0; }
  // The descriptor of the one method of that name, or none when there are none or several.
  std::optional<std::string> DescriptorOf(std::string_view className, std::string_view method) const;

 protected:
  std::shared_ptr<JavaClass> DoFindClass(std::string_view qualifiedName, std::string* error) override;
  Outcome DoCallStatic(const JavaClass& cls, std::string_view method, std::span<const JavaValue> args,
                       JavaKind result) override;
  Outcome DoGetStaticStringField(const JavaClass& cls, std::string_view field) override;

 private:
  struct Entry {
    std::string name;
    std::string descriptor;
    Method body;
  };
  struct Class {
    std::vector<Entry> methods;
    std::map<std::string, std::function<std::string()>, std::less<>> fields;
  };
  std::map<std::string, Class, std::less<>> classes_;
};

}  // namespace engine
