// The plugin host: the library it serves, and a JVM that cannot start leaving the game on the
// desktop host rather than ending it. Cases that start (or fail to start) a JVM run in a process of
// their own, since a process has one JVM for its whole life.
#include "engine/java/plugin_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_bridge.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A plugin library of one class with one method.
class EchoLibrary final : public PluginLibrary {
 public:
  void Register(DesktopHost& host) override {
    host.AddMethod("com.kxcorekit.KxEcho.KxEcho", "KxEchoTwice", "(I)I",
                   [](auto a) { return JavaValue(2 * a[0].AsInt()); });
  }
};

int Twice(JavaBridge& bridge, int value) {
  auto cls = bridge.FindClass("com.kxcorekit.KxEcho.KxEcho");
  return cls ? bridge.CallStatic(*cls, "KxEchoTwice", JavaArgs{value}, JavaKind::Int).AsInt() : -1;
}

TEST(PluginHostTest, ServesItsLibraryAndMakesItsBridgeCurrent) {
  std::string why;
  auto host = PluginHost::Create(std::make_unique<EchoLibrary>(), PluginHost::Options{}, &why);
  ASSERT_TRUE(host) << why;
  EXPECT_EQ(JavaBridge::Current(), &host->Bridge());
  EXPECT_EQ(Twice(host->Bridge(), 21), 42);
  EXPECT_EQ(host->Description(), "plugin host: desktop");
  host.reset();
  EXPECT_EQ(JavaBridge::Current(), nullptr);
  EXPECT_FALSE(PluginHost::Create(std::make_unique<EchoLibrary>(), PluginHost::Options{"phone", {}, {}}, &why));
  EXPECT_EQ(why, "unknown plugin host \"phone\" (desktop or jvm)");
}

// In a process of its own: asks for the JVM host with `options`; exits 0 when the game went on with
// the desktop host and the log named `expected`.
[[noreturn]] void FallBack(PluginHost::Options options, const std::string& expected) {
  ScopedLogCapture log;
  std::string why;
  auto host = PluginHost::Create(std::make_unique<EchoLibrary>(), options, &why);
  if (!host) {
    std::fprintf(stderr, "no host: %s\n", why.c_str());
    std::_Exit(1);
  }
  const bool desktop = std::string(host->Bridge().HostName()) == "desktop" && Twice(host->Bridge(), 2) == 4;
  const bool said = log.Count(expected) >= 1 && host->Description().find(expected) != std::string::npos;
  for (const auto& e : log.Entries()) std::fprintf(stderr, "log: %s\n", e.message.c_str());
  std::fprintf(stderr, "description: %s\n", host->Description().c_str());
  std::_Exit(desktop && said ? 0 : 2);
}

TEST(PluginHostTest, AJvmThatCannotStartLeavesTheGameOnTheDesktopHost) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  test::TempDir dir;
  const fs::path missing = dir.Path() / "nowhere" / "kxcorekit.jar";
  const fs::path empty = dir.Write("empty.jar", "");
  const fs::path garbage = dir.Write("garbage.jar", "not a jar at all");
  struct Case {
    const char* name;
    PluginHost::Options options;
    std::string expected;  // what the log and the description name
  };
  const fs::path noLibjvm = dir.Path() / "jdk" / "lib" / "server" / "libjvm.so";
  const fs::path brokenLibjvm = dir.Write("broken/libjvm.so",
                                          "\x7f"
                                          "ELF, but only that");
  std::vector<Case> cases = {
      {"a missing jar", {"jvm", missing, {}}, missing.string()},
      {"an empty jar", {"jvm", empty, {}}, empty.string()},
      {"a jar that is no jar", {"jvm", garbage, {}}, garbage.string()},
  };
#ifdef INGOT_TEST_PLUGIN_JARS
  // Past the checks made before a JVM starts: only a build with a JVM gets there.
  const std::string jars = INGOT_TEST_PLUGIN_JARS;
  const fs::path jar = jars.substr(0, jars.find(':'));
  std::ifstream in(jar, std::ios::binary);
  std::string head(200, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  const fs::path torn = dir.Write("torn.jar", head);
  cases.push_back({"a torn jar", {"jvm", torn, {}}, torn.string()});
  cases.push_back({"an absent libjvm", {"jvm", jar, noLibjvm}, noLibjvm.string()});
  cases.push_back({"a broken libjvm", {"jvm", jar, brokenLibjvm}, brokenLibjvm.string()});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(FallBack(c.options, c.expected), ::testing::ExitedWithCode(0), "");
  }
}

#ifdef INGOT_TEST_PLUGIN_JARS
// A JAVA_HOME that points nowhere is said, and the build's JDK starts instead.
TEST(PluginHostTest, AJavaHomeThatPointsNowhereIsSaid) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string jars = INGOT_TEST_PLUGIN_JARS;
  EXPECT_EXIT(
      {
        ::setenv("JAVA_HOME", "/nowhere/jdk", 1);
        ScopedLogCapture log;
        std::string why;
        auto host = PluginHost::Create(std::make_unique<EchoLibrary>(),
                                       PluginHost::Options{"jvm", jars.substr(0, jars.find(':')), {}}, &why);
        const bool jvm = host && std::string(host->Bridge().HostName()) == "jvm";
        std::_Exit(jvm && log.Count("JAVA_HOME (/nowhere/jdk) has no lib/server/libjvm.so") == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace engine
