#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/java/java_bridge.h"

namespace engine {

class DesktopHost;

// A Java virtual machine in the process, started through the JNI invocation API from the JDK's
// libjvm, which is loaded only when a bridge starts. Plugin classes come from the class path (the
// build's plugin jar). Proxies reach Java as objects of com.kxcorekit.desktop.NativeCallback, whose
// native methods bring the plugin's calls back from whatever Java thread makes them; the Java plugin
// classes hand device work (the window, the data directory) to the desktop services through the
// natives of com.kxcorekit.desktop.Host.
//
// A process holds one JVM for its whole life: the first bridge starts it, later ones share it (the
// first class path stays). It does not run under the sanitizers (its own signal handling clashes
// with theirs): Start refuses there.
class JniBridge final : public JavaBridge {
 public:
  struct Options {
    std::vector<std::filesystem::path> classPath;
    std::filesystem::path libjvm;         // empty: $JAVA_HOME's, else the build's JDK
    std::vector<std::string> jvmOptions;  // more, such as "-Dname=value"
  };

  // Null, with the reason in `error`, when no JVM can be had: a class path entry that is missing,
  // empty or no jar (checked before a JVM starts), a libjvm that is absent or broken, a JVM that
  // does not start or whose class path lacks the bridge's classes. A JVM that started and then
  // failed stays failed for the process (it cannot be started again).
  static std::unique_ptr<JniBridge> Start(const Options& options, std::string* error);
  // The libjvm Start loads when Options names none: $JAVA_HOME's, else the build's JDK. When
  // JAVA_HOME is set but holds no libjvm, `note` says so.
  static std::filesystem::path DefaultLibJvm(std::string* note = nullptr);

  ~JniBridge() override;

  const char* HostName() const override { return "jvm"; }
  // "jvm (OpenJDK 64-Bit Server VM 17.0.15)".
  std::string Description() const override;
  // How long the JVM took to start, including loading libjvm; 0 when it was running already.
  double StartMilliseconds() const { return startMilliseconds_; }

  // Where the Java plugin classes send device work; none: such calls raise in Java. The host must
  // outlive the setting (the destructor clears it).
  void SetForwardHost(DesktopHost* host);

 protected:
  std::shared_ptr<JavaClass> DoFindClass(std::string_view qualifiedName, std::string* error) override;
  Outcome DoCallStatic(const JavaClass& cls, std::string_view method, std::span<const JavaValue> args,
                       JavaKind result) override;
  Outcome DoGetStaticStringField(const JavaClass& cls, std::string_view field) override;

 private:
  JniBridge() = default;

  double startMilliseconds_ = 0;
};

}  // namespace engine
