// The bridge's values and its two in-process hosts: how a call finds its method, and how every
// failure becomes a log line and a default result.
#include "engine/java/java_bridge.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"
#include "engine/java/recording_bridge.h"

namespace engine {
namespace {

class CountingProxy final : public JavaProxy {
 public:
  // The span only views the caller's values, so they are copied into a list the proxy owns.
  void OnCallback(std::span<const JavaValue> args) override { received.emplace_back(args.begin(), args.end()); }
  std::vector<JavaArgs> received;
};

TEST(JavaValueTest, EachKindHasItsDescriptorAndNullsKeepTheirKind) {
  auto proxy = std::make_shared<CountingProxy>();
  // Later checks go by position: 4 is an array with a null element, 5 a live proxy, 6 a null
  // string and 8 a null proxy. An empty proxy pointer still has the proxy kind.
  const JavaArgs args = {true,
                         std::int32_t{7},
                         std::int64_t{9},
                         "text",
                         JavaStringArray{"a", std::nullopt},
                         JavaValue(std::shared_ptr<JavaProxy>(proxy)),
                         JavaValue::Null(JavaKind::String),
                         JavaValue::Null(JavaKind::StringArray),
                         JavaValue(std::shared_ptr<JavaProxy>())};
  // A null adds the same text to the descriptor as a value of its kind. Method lookup depends on
  // this, since a null argument must still find its method.
  const std::string d = JavaMethodDescriptor(args, JavaKind::Int);
  EXPECT_EQ(d,
            "(ZIJLjava/lang/String;[Ljava/lang/String;Lcom/kxcorekit/KxActivity/IKxCoreKitCallback;"
            "Ljava/lang/String;[Ljava/lang/String;Lcom/kxcorekit/KxActivity/IKxCoreKitCallback;)I");
  const auto parsed = ParseJavaMethodDescriptor(d);
  ASSERT_TRUE(parsed);
  // The size is asserted first because the loop below indexes both lists together.
  ASSERT_EQ(parsed->args.size(), args.size());
  for (std::size_t i = 0; i < args.size(); ++i) EXPECT_EQ(parsed->args[i], args[i].Kind()) << i;
  EXPECT_EQ(parsed->result, JavaKind::Int);
  EXPECT_EQ(ParseJavaMethodDescriptor("()V")->result, JavaKind::Void);
  // In turn: empty, unclosed, an unsupported kind, no result, text after the result, and no
  // opening bracket.
  for (const char* bad : {"", "(", "(D)V", "(I)", "(I)VX", "I)V"}) EXPECT_FALSE(ParseJavaMethodDescriptor(bad)) << bad;

  EXPECT_EQ(args[4].ToString(), "[\"a\", null]");
  // The L suffix tells a long from an int in printed calls.
  EXPECT_EQ(args[2].ToString(), "9L");
  EXPECT_EQ(args[6].ToString(), "null");
  EXPECT_TRUE(args[8].IsNull());
  EXPECT_EQ(args[5].AsProxy(), proxy);
  // The value is the int 7. It is not converted to true; asking for the wrong kind gives false.
  EXPECT_EQ(args[1].AsBool(), false) << "a value read as another kind is that kind's default";
  // The default for a string is a null of the string kind, not an empty string.
  EXPECT_EQ(JavaValue::DefaultOf(JavaKind::String), JavaValue::Null(JavaKind::String));
}

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two Add methods share a name and differ in descriptor, so a call must choose by its
    // arguments.
    host.AddMethod("com.kxcorekit.Test.Test", "Add", "(II)I",
                   [](std::span<const JavaValue> a) { return JavaValue(a[0].AsInt() + a[1].AsInt()); });
    host.AddMethod("com.kxcorekit.Test.Test", "Add", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                   [](std::span<const JavaValue> a) { return JavaValue(a[0].AsString() + a[1].AsString()); });
    host.AddMethod("com.kxcorekit.Test.Test", "Throw", "()Z",
                   [](std::span<const JavaValue>) -> JavaValue { throw std::runtime_error("boom"); });
    // The descriptor promises a boolean but the function returns an int, which gives the host a
    // mismatch to catch after the call.
    host.AddMethod("com.kxcorekit.Test.Test", "Wrong", "()Z", [](std::span<const JavaValue>) { return JavaValue(3); });
    host.AddStaticField("android.os.Build$VERSION", "RELEASE", [] { return std::string("13"); });
    // The class is looked up after the registrations, since they are what makes its name known to
    // the host.
    cls = host.FindClass("com.kxcorekit.Test.Test");
    ASSERT_TRUE(cls);
  }
  DesktopHost host;
  std::shared_ptr<JavaClass> cls;
};

TEST_F(DesktopHostTest, ACallFindsItsMethodByNameAndArgumentKinds) {
  // The same name reaches two functions: ints are added to 5, strings are joined to goldbar.
  EXPECT_EQ(host.CallStatic(*cls, "Add", JavaArgs{2, 3}, JavaKind::Int), JavaValue(5));
  EXPECT_EQ(host.CallStatic(*cls, "Add", JavaArgs{"gold", "bar"}, JavaKind::String), JavaValue("goldbar"));
  EXPECT_EQ(host.DescriptorOf("com.kxcorekit.Test.Test", "Throw"), "()Z");
  // A name alone picks out a descriptor only while one method bears it, so an overloaded name
  // gives no answer.
  EXPECT_FALSE(host.DescriptorOf("com.kxcorekit.Test.Test", "Add")) << "two methods of that name";
  auto version = host.FindClass("android.os.Build$VERSION");
  ASSERT_TRUE(version);
  EXPECT_EQ(host.GetStaticStringField(*version, "RELEASE"), "13");
}

TEST_F(DesktopHostTest, EveryFailureIsLoggedAndGivesTheDefault) {
  struct Case {
    const char* method;
    JavaArgs args;
    JavaKind result;
    const char* logged;
  };
  const Case cases[] = {
      {"Add", {2, true}, JavaKind::Int, "no method Add(IZ)I (there is (II)I, "},
      {"Add", {2, 3}, JavaKind::Bool, "no method Add(II)Z"},
      {"Missing", {}, JavaKind::Void, "no method Missing()V"},
      {"Throw", {}, JavaKind::Bool, "threw: boom"},
      {"Wrong", {}, JavaKind::Bool, "returned int where boolean was expected"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps one failure's lines out of the next one's counts.
    ScopedLogCapture log;
    EXPECT_EQ(host.CallStatic(*cls, c.method, c.args, c.result), JavaValue::DefaultOf(c.result)) << c.method;
    EXPECT_EQ(log.Count(c.logged), 1) << c.method << ": " << (log.Entries().empty() ? "" : log.Entries()[0].message);
    // Besides the expected text, this counts all errors, so a failure reported twice would be
    // noticed.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  ScopedLogCapture log;
  // A missing class gives a null pointer and a missing field an empty optional. Each leaves its
  // own line in the log.
  EXPECT_FALSE(host.FindClass("com.kxcorekit.Nope.Nope"));
  EXPECT_EQ(log.Count("plugin class com.kxcorekit.Nope.Nope not found (desktop)"), 1);
  EXPECT_FALSE(host.GetStaticStringField(*cls, "NOPE"));
  EXPECT_EQ(log.Count("plugin field com.kxcorekit.Test.Test.NOPE cannot be read"), 1);
}

TEST(RecordingBridgeTest, RecordsCallsAnswersAsScriptedAndFailsLikeAHost) {
  RecordingBridge bridge;
  // The recording bridge hands out a class for a name nobody registered; a class is missing only
  // after SetMissingClass, used at the end.
  auto cls = bridge.FindClass("com.kxcorekit.KxActivity.KxActivity");
  ASSERT_TRUE(cls);
  auto proxy = std::make_shared<CountingProxy>();
  // Results and failures are scripted by method name, before the calls they are meant for.
  bridge.SetResult("KxActivityIsNeedToUpdate", true);
  bridge.SetFailure("KxActivityShowToast", "no such method");
  bridge.CallStatic(*cls, "KxActivitySetCallbackChangeVisibleState", JavaArgs{std::shared_ptr<JavaProxy>(proxy)});
  EXPECT_EQ(bridge.CallStatic(*cls, "KxActivityIsNeedToUpdate", {}, JavaKind::Bool), JavaValue(true));
  // Nothing was scripted for this method, so it gives the default of the kind asked for, here a
  // null string.
  EXPECT_EQ(bridge.CallStatic(*cls, "KxActivityGetName", {}, JavaKind::String), JavaValue::Null(JavaKind::String));
  {
    ScopedLogCapture log;
    bridge.CallStatic(*cls, "KxActivityShowToast", JavaArgs{"hi"});
    // The log shows argument kinds, while CallTexts below shows the values themselves.
    EXPECT_EQ(log.Count("KxActivityShowToast(String) failed (recording): no such method"), 1);
  }
  // The failed call is in the list too, in its place. The proxy's id is known only at run time, so
  // the expected text is put together from it.
  EXPECT_EQ(
      bridge.CallTexts(),
      (std::vector<std::string>{"KxActivitySetCallbackChangeVisibleState(proxy#" + std::to_string(proxy->Id()) + ")",
                                "KxActivityIsNeedToUpdate()", "KxActivityGetName()", "KxActivityShowToast(\"hi\")"}));
  // The proxy comes back by method name and argument position, as the very object that was passed,
  // so a test can call it as Java would.
  EXPECT_EQ(bridge.ProxyArgument("KxActivitySetCallbackChangeVisibleState", 0), proxy);
  bridge.SetMissingClass("com.kxcorekit.Gone.Gone");
  ScopedLogCapture log;
  EXPECT_FALSE(bridge.FindClass("com.kxcorekit.Gone.Gone"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine
