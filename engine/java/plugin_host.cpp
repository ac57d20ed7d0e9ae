/*
 * Builds and owns the bridge the game's plugin calls go through. Create registers the library with
 * a desktop host for both kinds, then for "jvm" starts a JVM that forwards its device work to that
 * same host. If the JVM does not start, the desktop host, already filled, becomes the bridge
 * itself. Destruction runs the other way round.
 */
#include "engine/java/plugin_host.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/java/desktop_host.h"
#include "engine/java/jni_bridge.h"

#ifndef INGOT_PLUGIN_JAR
#define INGOT_PLUGIN_JAR ""
#endif

namespace engine {

std::filesystem::path PluginHost::DefaultPluginJar() {
  std::error_code ec;
  // The link names the running executable, whatever the working directory. For /opt/game/bin/game
  // the jar looked for is /opt/game/plugin/kxcorekit.jar.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = exe.parent_path().parent_path() / "plugin" / "kxcorekit.jar";
    if (std::filesystem::exists(beside, ec)) return beside;
  }
  return INGOT_PLUGIN_JAR;
}

std::unique_ptr<PluginHost> PluginHost::Create(std::unique_ptr<PluginLibrary> library, const Options& options,
                                               std::string* error) {
  if (options.kind != "desktop" && options.kind != "jvm") {
    if (error) *error = "unknown plugin host \"" + options.kind + "\" (desktop or jvm)";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<PluginHost> host(new PluginHost());
  if (!library) {
    if (error) *error = "no plugin library to serve";
    return nullptr;
  }
  host->library_ = std::move(library);
  host->desktop_ = std::make_unique<DesktopHost>();
  host->library_->Register(*host->desktop_);
  if (options.kind == "jvm") {
    JniBridge::Options jvm;
    jvm.classPath.push_back(options.pluginJar.empty() ? DefaultPluginJar() : options.pluginJar);
    jvm.libjvm = options.libjvm;
    host->jvm_ = JniBridge::Start(jvm, &host->jvmFailure_);
    if (host->jvm_) {
      host->jvm_->SetForwardHost(host->desktop_.get());
    } else {
      // The same plugin classes are served in the process: the game goes on without a JVM.
      Log::Error("plugin host: the JVM cannot start: " + host->jvmFailure_ + "; going on with the desktop host");
    }
  }
  JavaBridge::SetCurrent(&host->Bridge());
  return host;
}

PluginHost::~PluginHost() {
  // Clears the current bridge only if it is still this host's, so a host made later keeps its own.
  // It must run before the resets, since Bridge() picks its answer by jvm_.
  if (JavaBridge::Current() == &Bridge()) JavaBridge::SetCurrent(nullptr);
  // The JVM's plugin threads stop before the services they forward to go.
  jvm_.reset();
  desktop_.reset();
  // Last, because the desktop host's handlers may point into the library.
  library_.reset();
}

JavaBridge& PluginHost::Bridge() {
  if (jvm_) return *jvm_;
  return *desktop_;
}

std::string PluginHost::Description() const {
  if (jvm_) return fmt::format("plugin host: {}, started in {:.0f} ms", jvm_->Description(), jvm_->StartMilliseconds());
  if (!jvmFailure_.empty()) return "plugin host: desktop (the JVM cannot start: " + jvmFailure_ + ")";
  return "plugin host: desktop";
}

}  // namespace engine
