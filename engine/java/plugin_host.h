#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/java/plugin_library.h"

namespace engine {

class DesktopHost;
class JavaBridge;
class JniBridge;

// The plugin library the game runs with: "desktop" (the default: the library's classes in the
// process) or "jvm" (the Java plugin classes in a JVM in the process, forwarding their device work
// to the same library). Either way the bridge is made current for the game's plugin calls. A JVM
// that cannot start (a missing, empty or broken jar, an absent or broken libjvm) is not the end of
// the game: the log says what is missing and the game goes on with the desktop host.
class PluginHost {
 public:
  struct Options {
    std::string kind = "desktop";
    std::filesystem::path pluginJar;  // for "jvm"; empty: DefaultPluginJar()
    std::filesystem::path libjvm;     // for "jvm"; empty: $JAVA_HOME's, else the build's JDK
  };

  // The jar the build makes ("plugin/kxcorekit.jar" beside the executable's folder, else the
  // build's own).
  static std::filesystem::path DefaultPluginJar();

  // Null with the reason when the kind is unknown. The host owns the library.
  static std::unique_ptr<PluginHost> Create(std::unique_ptr<PluginLibrary> library, const Options& options,
                                            std::string* error);
  ~PluginHost();

  JavaBridge& Bridge();
  PluginLibrary& Library() { return *library_; }
  // "plugin host: jvm (OpenJDK 64-Bit Server VM 17.0.15), started in 41 ms", or "plugin host:
  // desktop (the JVM cannot start: ...)".
  std::string Description() const;
  // Why the JVM asked for did not start; empty when it did or was not asked for.
  const std::string& JvmFailure() const { return jvmFailure_; }

 private:
  PluginHost() = default;

  std::unique_ptr<PluginLibrary> library_;
  std::unique_ptr<DesktopHost> desktop_;
  std::unique_ptr<JniBridge> jvm_;
  std::string jvmFailure_;
};

}  // namespace engine
