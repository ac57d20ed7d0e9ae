// One plugin call through each host: the JVM (JNI) and the in-process desktop host, and a callback
// from Java back into the engine. The JVM's start-up is timed once, when the first benchmark starts
// it, and reported as a counter.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"
#include "engine/java/jni_bridge.h"

namespace {

using engine::JavaArgs;
using engine::JavaKind;
using engine::JavaValue;

// Times plugin calls through a real JVM and through the in-process host; the int and string calls
// use the same class, method names and arguments on both, so their times can be compared. Jvm
// starts the machine on first use and keeps the result in a static, so later benchmarks share it.
// A failed start is remembered as null rather than tried again, and the JNI benchmarks then skip
// themselves. Class lookup and argument building come before each loop, so only the calls are
// timed.
engine::JniBridge* Jvm() {
  static engine::JniBridge* jvm = [] {
    engine::JniBridge::Options o;
    const std::string jars = INGOT_BENCH_PLUGIN_JARS;
    // Split at the first colon into two entries: "a.jar:b.jar" gives a.jar and b.jar. Without a
    // colon, npos + 1 wraps to 0 and both entries are the whole string.
    o.classPath = {jars.substr(0, jars.find(':')), jars.substr(jars.find(':') + 1)};
    std::string why;
    // Released from its owner and never deleted, so the bridge lasts until the process ends.
    return engine::JniBridge::Start(o, &why).release();
  }();
  return jvm;
}

void BM_JniCallIntInt(benchmark::State& state) {
  engine::JniBridge* jvm = Jvm();
  if (!jvm) return state.SkipWithError("no JVM");
  auto cls = jvm->FindClass("com.kxcorekit.KxBridgeBench.KxBridgeBench");
  const JavaArgs args{20, 22};
  for (auto _ : state) benchmark::DoNotOptimize(jvm->CallStatic(*cls, "KxBridgeBenchAdd", args, JavaKind::Int));
  state.counters["jvm_start_ms"] = jvm->StartMilliseconds();
}
BENCHMARK(BM_JniCallIntInt);

void BM_JniCallString(benchmark::State& state) {
  engine::JniBridge* jvm = Jvm();
  if (!jvm) return state.SkipWithError("no JVM");
  auto cls = jvm->FindClass("com.kxcorekit.KxBridgeBench.KxBridgeBench");
  const JavaArgs args{"Press Back to exit"};
  for (auto _ : state) benchmark::DoNotOptimize(jvm->CallStatic(*cls, "KxBridgeBenchEcho", args, JavaKind::String));
}
BENCHMARK(BM_JniCallString);

class Counter final : public engine::JavaProxy {
 public:
  void OnCallback(std::span<const JavaValue> args) override { sum += args[0].AsInt(); }
  long sum = 0;
};

// A static call that calls a proxy back: the way in and the way out.
void BM_JniCallWithCallback(benchmark::State& state) {
  engine::JniBridge* jvm = Jvm();
  if (!jvm) return state.SkipWithError("no JVM");
  auto cls = jvm->FindClass("com.kxcorekit.KxBridgeBench.KxBridgeBench");
  auto counter = std::make_shared<Counter>();
  // args shares ownership of counter, which is also kept here so that its sum can be read after
  // the loop.
  const JavaArgs args{std::shared_ptr<engine::JavaProxy>(counter), 1};
  for (auto _ : state) jvm->CallStatic(*cls, "KxBridgeBenchCallBack", args);
  benchmark::DoNotOptimize(counter->sum);
}
BENCHMARK(BM_JniCallWithCallback);

void BM_DesktopCallIntInt(benchmark::State& state) {
  engine::DesktopHost host;
  // "(II)I" is the JNI descriptor for two ints in and an int out; the lambda adds them, 20 + 22 =
  // 42.
  host.AddMethod("com.kxcorekit.KxBridgeBench.KxBridgeBench", "KxBridgeBenchAdd", "(II)I",
                 [](std::span<const JavaValue> a) { return JavaValue(a[0].AsInt() + a[1].AsInt()); });
  auto cls = host.FindClass("com.kxcorekit.KxBridgeBench.KxBridgeBench");
  const JavaArgs args{20, 22};
  for (auto _ : state) benchmark::DoNotOptimize(host.CallStatic(*cls, "KxBridgeBenchAdd", args, JavaKind::Int));
}
BENCHMARK(BM_DesktopCallIntInt);

void BM_DesktopCallString(benchmark::State& state) {
  engine::DesktopHost host;
  host.AddMethod("com.kxcorekit.KxBridgeBench.KxBridgeBench", "KxBridgeBenchEcho",
                 "(Ljava/lang/String;)Ljava/lang/String;", [](std::span<const JavaValue> a) { return a[0]; });
  auto cls = host.FindClass("com.kxcorekit.KxBridgeBench.KxBridgeBench");
  const JavaArgs args{"Press Back to exit"};
  for (auto _ : state) benchmark::DoNotOptimize(host.CallStatic(*cls, "KxBridgeBenchEcho", args, JavaKind::String));
}
BENCHMARK(BM_DesktopCallString);

}  // namespace
