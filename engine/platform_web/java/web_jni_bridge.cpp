// The JVM host in a browser: there is none. The plugin classes run in the process (the desktop host
// and its web services), so asking for "jvm" says why it cannot start.
#include "engine/java/jni_bridge.h"

namespace engine {

std::unique_ptr<JniBridge> JniBridge::Start(const Options&, std::string* error) {
  if (error) *error = "a browser runs no Java: the web build has the in-process plugin host only";
  return nullptr;
}

std::filesystem::path JniBridge::DefaultLibJvm(std::string* note) {
  if (note) *note = "a browser runs no Java";
  return {};
}

JniBridge::~JniBridge() = default;

std::string JniBridge::Description() const { return "jvm (absent from the web build)"; }

void JniBridge::SetForwardHost(DesktopHost*) {}

std::shared_ptr<JavaClass> JniBridge::DoFindClass(std::string_view, std::string* error) {
  if (error) *error = "no JVM in the web build";
  return nullptr;
}

JavaBridge::Outcome JniBridge::DoCallStatic(const JavaClass&, std::string_view, std::span<const JavaValue>, JavaKind) {
  return Fail("no JVM in the web build");
}

JavaBridge::Outcome JniBridge::DoGetStaticStringField(const JavaClass&, std::string_view) {
  return Fail("no JVM in the web build");
}

}  // namespace engine
