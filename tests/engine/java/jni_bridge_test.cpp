// The JVM host against a real JVM in the test process: every argument and result kind, callbacks
// from Java (also from Java's own threads), failures, and the Java classes' way back to the desktop
// services.
#include "engine/java/jni_bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"

namespace engine {
namespace {

// Collects what the plugin calls it with, and on which thread.
class ListeningProxy final : public JavaProxy {
 public:
  // Java may call from a thread of its own, so the lock covers both lists. They grow together:
  // entry i of onMainThread belongs to entry i of calls.
  void OnCallback(std::span<const JavaValue> args) override {
    std::lock_guard lock(mutex);
    calls.emplace_back(args.begin(), args.end());
    onMainThread.push_back(MainThread::IsCurrent());
    changed.notify_all();
  }
  // The condition looks at the count under the lock, so a callback that arrived before the wait is
  // not missed. After ten seconds without enough calls the result is false.
  bool WaitFor(std::size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return calls.size() >= n; });
  }
  // Writes the calls one after another, each in brackets, so ("s", true) followed by (8) gives
  // ("s", true)(8). It takes the lock itself and must not be called with the mutex held.
  std::string Texts() {
    std::lock_guard lock(mutex);
    std::string out;
    for (const JavaArgs& c : calls) {
      out += "(";
      for (std::size_t i = 0; i < c.size(); ++i) out += (i ? ", " : "") + c[i].ToString();
      out += ")";
    }
    return out;
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<JavaArgs> calls;
  std::vector<bool> onMainThread;
};

// The static is set up once, on first use. Ownership is released on purpose: a JVM cannot be
// started again in the same process, so none of the tests may end it.
JniBridge& Jvm() {
  // One JVM per process, started by the first test that needs it and kept to the end.
  static JniBridge* bridge = [] {
    JniBridge::Options o;
    std::string jars = INGOT_TEST_PLUGIN_JARS;
    // Splits the list at colons. For a.jar:b.jar the first end is 5 and the next start 6; the
    // second search finds nothing, so min brings the end back to the length, 11, and the start of
    // 12 ends the loop.
    for (std::size_t start = 0; start <= jars.size();) {
      const std::size_t end = std::min(jars.find(':', start), jars.size());
      o.classPath.emplace_back(jars.substr(start, end - start));
      start = end + 1;
    }
    std::string why;
    auto started = JniBridge::Start(o, &why);
    EXPECT_TRUE(started) << why;
    return started.release();
  }();
  return *bridge;
}

class JniBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cls = Jvm().FindClass("com.kxcorekit.KxBridgeTest.KxBridgeTest");
    ASSERT_TRUE(cls);
  }
  JavaValue Call(const char* method, JavaArgs args = {}, JavaKind result = JavaKind::Void) {
    return Jvm().CallStatic(*cls, method, args, result);
  }
  std::shared_ptr<JavaClass> cls;
};

TEST_F(JniBridgeTest, CallsWithEachArgumentAndResultKind) {
  EXPECT_NE(Jvm().Description().find("17"), std::string::npos) << Jvm().Description();
  // The counter lives in the JVM that all these tests share, so the check is on the increase, not
  // on a fixed number.
  const int before = Call("KxBridgeTestCalls", {}, JavaKind::Int).AsInt();
  Call("KxBridgeTestCount");
  EXPECT_EQ(Call("KxBridgeTestCalls", {}, JavaKind::Int), JavaValue(before + 1));
  EXPECT_EQ(Call("KxBridgeTestNot", {false}, JavaKind::Bool), JavaValue(true));
  EXPECT_EQ(Call("KxBridgeTestAdd", {40, 2}, JavaKind::Int), JavaValue(42));
  // Neither 2 to the 40th nor its double fits in 32 bits, so a long cut down to an int on either
  // way would show.
  EXPECT_EQ(Call("KxBridgeTestTwice", {std::int64_t{1} << 40}, JavaKind::Long), JavaValue(std::int64_t{1} << 41));
  auto proxy = std::make_shared<ListeningProxy>();
  // The text gives the string, the array's length, its elements and whether there is a callback.
  // The null element must arrive as null rather than as an empty string.
  EXPECT_EQ(Call("KxBridgeTestDescribe",
                 {"gold", JavaStringArray{"a", std::nullopt}, std::shared_ptr<JavaProxy>(proxy)}, JavaKind::String),
            JavaValue("gold|2|a,null|callback"));
  // Each null needs its kind to find the method, and must then arrive in Java as a real null: no
  // array at all, rather than one of length 0.
  EXPECT_EQ(Call("KxBridgeTestDescribe",
                 {JavaValue::Null(JavaKind::String), JavaValue::Null(JavaKind::StringArray),
                  JavaValue(std::shared_ptr<JavaProxy>())},
                 JavaKind::String),
            JavaValue("null|null||none"));
  EXPECT_EQ(Call("KxBridgeTestNull", {}, JavaKind::String), JavaValue::Null(JavaKind::String));
  // Text crosses as UTF-16: characters outside the basic plane are one character pair in Java.
  const std::string text = "Zoë 金 \xF0\x9F\x8F\x86";
  EXPECT_EQ(Call("KxBridgeTestEcho", {text}, JavaKind::String), JavaValue(text));
  // Java counts UTF-16 units: three letters, a space, one character, a space and a pair for the
  // last make 8.
  EXPECT_EQ(Call("KxBridgeTestLength", {text}, JavaKind::Int), JavaValue(8));
  // The byte FF cannot occur in UTF-8. It becomes the replacement character U+FFFD, whose UTF-8
  // form is EF BF BD, and the text around it is kept.
  EXPECT_EQ(Call("KxBridgeTestEcho", {"bad \xFF byte"}, JavaKind::String), JavaValue("bad \xEF\xBF\xBD byte"));
  // A proxy that went to Java and came back is the same proxy.
  EXPECT_EQ(Call("KxBridgeTestKeep", {std::shared_ptr<JavaProxy>(proxy)}, JavaKind::Proxy).AsProxy(), proxy);
  EXPECT_EQ(Jvm().GetStaticStringField(*cls, "NAME"), "bridge test");
  EXPECT_EQ(Jvm().GetStaticStringField(*cls, "NOTHING"), std::nullopt);
  auto version = Jvm().FindClass("android.os.Build$VERSION");
  ASSERT_TRUE(version);
  // A missing value and an empty one both end up as empty text here, so either fails the check.
  EXPECT_FALSE(Jvm().GetStaticStringField(*version, "RELEASE").value_or("").empty());
}

TEST_F(JniBridgeTest, EveryCallbackFormArrivesWithItsValuesAlsoFromAJavaThread) {
  auto proxy = std::make_shared<ListeningProxy>();
  // The callback interface has twelve overloads, and the number picks the one Java calls. The
  // expected text lists them in that order, so a swapped or lost form shows by its place.
  for (int form = 1; form <= 12; ++form) Call("KxBridgeTestCallForm", {std::shared_ptr<JavaProxy>(proxy), form});
  EXPECT_EQ(proxy->Texts(),
            "()(\"s\")(\"s\", true)(\"s\", 4)(\"a\", \"b\")(\"a\", \"b\", true, false)(true)(8)"
            "(\"a\", \"b\", \"c\", 9)(\"a\", \"b\", 10)(\"a\", \"b\", 11, 12)(12, true)");
  EXPECT_EQ(std::count(proxy->onMainThread.begin(), proxy->onMainThread.end(), true), 12)
      << "called during the static call, on the calling thread";

  auto threaded = std::make_shared<ListeningProxy>();
  // Form 3 again, but from a new Java thread. The static call may return before the callback
  // comes, hence the wait, which also makes reading entry 0 below valid.
  Call("KxBridgeTestCallFromThread", {std::shared_ptr<JavaProxy>(threaded), 3});
  ASSERT_TRUE(threaded->WaitFor(1));
  EXPECT_EQ(threaded->Texts(), "(\"s\", true)");
  EXPECT_FALSE(threaded->onMainThread[0]) << "it came on Java's thread; bringing it over is the receiver's work";
}

TEST_F(JniBridgeTest, MissingClassesMethodsAndJavaExceptionsAreLoggedAndGiveTheDefault) {
  struct Case {
    const char* method;
    JavaArgs args;
    JavaKind result;
    const char* logged;
  };
  // The lookup uses the whole descriptor, so a boolean in place of an int finds no method even
  // though the name exists. The third case finds its method and fails inside Java.
  const Case cases[] = {
      {"KxBridgeTestMissing", {}, JavaKind::Int, "no static method KxBridgeTestMissing()I"},
      {"KxBridgeTestAdd", {1, true}, JavaKind::Int, "no static method KxBridgeTestAdd(IZ)I"},
      {"KxBridgeTestThrow", {"boom"}, JavaKind::Void, "threw java.lang.IllegalStateException: boom"},
  };
  for (const Case& c : cases) {
    ScopedLogCapture log;
    EXPECT_EQ(Call(c.method, c.args, c.result), JavaValue::DefaultOf(c.result)) << c.method;
    EXPECT_EQ(log.Count(c.logged), 1) << c.method << ": " << (log.Entries().empty() ? "" : log.Entries()[0].message);
  }
  ScopedLogCapture log;
  EXPECT_FALSE(Jvm().FindClass("com.kxcorekit.Nope.Nope"));
  // The class was asked for with dots; the JVM reports its name with slashes.
  EXPECT_EQ(log.Count("NoClassDefFoundError: com/kxcorekit/Nope/Nope"), 1);
  // JNI forbids most calls while an exception is pending. A correct sum here shows that the
  // earlier ones were cleared.
  EXPECT_EQ(Call("KxBridgeTestAdd", {1, 2}, JavaKind::Int), JavaValue(3)) << "and the JVM carries on";
}

TEST_F(JniBridgeTest, JavaClassesHandDeviceWorkToTheDesktopServices) {
  DesktopHost host;
  host.AddMethod("com.kxcorekit.Test.Test", "Upper", "(Ljava/lang/String;)Ljava/lang/String;",
                 [](std::span<const JavaValue> a) {
                   std::string s = a[0].AsString();
                   // toupper is defined only for values of unsigned char and EOF, so a char that
                   // may be negative is converted first.
                   for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                   return JavaValue(s);
                 });
  // The proxy received here stands for a callback object made in Java, so calling it crosses back
  // into the JVM.
  host.AddMethod("com.kxcorekit.Test.Test", "Call", "(Lcom/kxcorekit/KxActivity/IKxCoreKitCallback;)V",
                 [](std::span<const JavaValue> a) {
                   a[0].AsProxy()->OnCallback(JavaArgs{"heard", true});
                   return JavaValue();
                 });
  {
    ScopedLogCapture log;
    // Before a host is set, the Java side gets an exception, and the caller sees what any failed
    // call gives: a log line and a null string.
    EXPECT_EQ(Call("KxBridgeTestForward", {"gold"}, JavaKind::String), JavaValue::Null(JavaKind::String));
    EXPECT_EQ(log.Count("no desktop services for com.kxcorekit.Test.Test.Upper"), 1) << "a Java exception";
  }
  Jvm().SetForwardHost(&host);
  EXPECT_EQ(Call("KxBridgeTestForward", {"gold"}, JavaKind::String), JavaValue("GOLD"));
  EXPECT_EQ(Call("KxBridgeTestForwardJavaCallback", {}, JavaKind::String), JavaValue("heard:true"))
      << "a callback made in Java is called back in Java";
  // The bridge outlives this test but the host is a local variable, so the pointer must be cleared
  // before the host goes. The checks above use EXPECT, which does not leave the test early, so
  // this line is reached.
  Jvm().SetForwardHost(nullptr);
}

}  // namespace
}  // namespace engine
