/*
 * Runs the plugin classes in a JVM inside this process and carries values both ways between engine
 * values and Java objects. Start loads libjvm, creates the JVM or joins a running one, and fills
 * the shared Vm record with class references, member ids and bound native methods; conversions,
 * calls and callbacks read that record, so it has to come first. An outgoing call goes from
 * DoFindClass through a cached method id and ToJvalue to the JNI call, and an object result
 * returns through FromJava. Java enters through Deliver, which finds an engine proxy by its
 * handle, and through HostCall, which passes device work to the host given to SetForwardHost.
 * Proxies that Java holds sit in a table under proxyMutex, and those it lets go wait in a list for
 * the next static call or the bridge's end.
 */
#include "engine/java/jni_bridge.h"

#include <dlfcn.h>
#include <jni.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/java/desktop_host.h"
#include "engine/java/java_proxy.h"

#ifndef INGOT_LIBJVM
// The build may define this as the path of a libjvm.so; DefaultLibJvm falls back to it when
// JAVA_HOME gives none.
#define INGOT_LIBJVM ""
#endif

namespace engine {

namespace jni {

// Written with slashes, the form JNI's FindClass takes. kCallbackInterface has dots and is
// converted in LookUp.
constexpr const char* kNativeCallbackClass = "com/kxcorekit/desktop/NativeCallback";
constexpr const char* kHostClass = "com/kxcorekit/desktop/Host";

// Process-wide, as the JVM is. Never destroyed: Java threads may still call in while the process
// exits.
struct Vm {
  // Null until Start has created or found a JVM. It stays set when LookUp fails afterwards, so a
  // non-null pointer alone does not mean the bridge is usable.
  JavaVM* vm = nullptr;
  std::string description;

  // Global references and ids looked up once.
  jclass stringClass = nullptr;
  jclass booleanClass = nullptr;
  jclass integerClass = nullptr;
  jclass longClass = nullptr;
  jclass callbackInterface = nullptr;
  jclass nativeCallbackClass = nullptr;
  jclass hostClass = nullptr;
  // The ids below stay valid as long as their classes are loaded, which the global class
  // references above ensure.
  jmethodID booleanValue = nullptr;
  jmethodID intValue = nullptr;
  jmethodID longValue = nullptr;
  jmethodID booleanValueOf = nullptr;
  jmethodID integerValueOf = nullptr;
  jmethodID longValueOf = nullptr;
  // Object.toString, for exception texts. TakeException tests it for null because it also runs
  // while LookUp has not got this far.
  jmethodID toString = nullptr;
  jmethodID nativeCallbackNew = nullptr;
  jfieldID nativeCallbackHandle = nullptr;
  jmethodID hostShutdown = nullptr;

  // Native proxies that Java holds, by handle. A proxy that Java lets go is kept until the main
  // thread's next call, so that what it captured is not freed on Java's cleaner thread.
  std::mutex proxyMutex;
  std::unordered_map<jlong, std::shared_ptr<JavaProxy>> proxies;
  std::vector<std::shared_ptr<JavaProxy>> released;
  // Starts at 1 and goes up by one for each wrapped proxy. Handles are not reused, so a late
  // release of an old handle finds nothing instead of hitting a newer proxy.
  jlong nextHandle = 1;

  // Not owned. HostCall reads it on whatever thread Java calls from, hence atomic; forwardCalls
  // counts the HostCalls in progress, so that SetForwardHost can wait for them.
  std::atomic<DesktopHost*> forward{nullptr};
  std::atomic<int> forwardCalls{0};

  // Why the JVM of this process cannot serve: set when it started but its bridge classes failed.
  std::string failed;
};

Vm& TheVm() {
  static Vm* vm = new Vm();
  return *vm;
}

// Detaches a thread that was attached only to call into Java, when it ends.
struct ThreadDetacher {
  // Set by Env() after it attached the thread itself. Threads that Java started, or that were
  // attached elsewhere, do not get here and are left attached.
  bool attached = false;
  ~ThreadDetacher() {
    if (attached && TheVm().vm) TheVm().vm->DetachCurrentThread();
  }
};

// The calling thread's JNI environment, or null when there is no JVM or the thread cannot be
// attached. An environment is valid on its own thread alone, so callers ask for it each time
// instead of storing it. Threads are attached as daemons so that a JVM shutdown does not wait for
// them.
JNIEnv* Env() {
  Vm& v = TheVm();
  if (!v.vm) return nullptr;
  JNIEnv* env = nullptr;
  if (v.vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_OK) return env;
  if (v.vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  // Constructed when control first passes here, so its destructor runs at the end of those threads
  // that this function attached.
  thread_local ThreadDetacher detacher;
  detacher.attached = true;
  return env;
}

// Java strings are UTF-16; the engine's are UTF-8. (JNI's own "UTF" is modified UTF-8, which differs
// for characters outside the basic plane and for NUL.)
std::string ToUtf8(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize n = env->GetStringLength(s);
  const jchar* c = env->GetStringChars(s, nullptr);
  std::string out;
  out.reserve(static_cast<std::size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    char32_t cp = c[i];
    // A high surrogate followed by a low one is a single character. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600, written below as the four bytes F0 9F 98 80. The test of i +
    // 1 < n keeps the look-ahead inside the string.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && c[i + 1] >= 0xDC00 && c[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (c[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      // A surrogate without its partner has no UTF-8 form, so it becomes the replacement
      // character, EF BF BD.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // Two bytes carry 11 bits: U+00E9 gives C0 | 3 = C3 and 80 | 29 = A9. The longer forms below
      // split the number into groups of six bits in the same way.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  env->ReleaseStringChars(s, c);
  return out;
}

// Malformed UTF-8 becomes U+FFFD rather than failing the call.
jstring ToJava(JNIEnv* env, std::string_view s) {
  std::u16string u;
  u.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes, from the lead byte's top bits: C3 >> 5 is 6, so one; E2 >>
    // 4 is 14, so two; F0 >> 3 is 30, so three. A stray continuation byte such as 80, or FF, gives
    // -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    // The last continuation byte must lie inside the text. A sequence cut off at the end fails
    // here, before the loop would read past it.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra < 0 ? 0 : extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cont & 0x3F);
    }
    // Encoded surrogates and numbers above 10FFFF count as malformed too. One byte is skipped, not
    // the whole sequence, so a good character after a broken lead byte survives: 41 C3 42 becomes
    // A, U+FFFD, B.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
      u += u'\uFFFD';
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra) + 1;
    if (cp >= 0x10000) {
      // The reverse of the pairing in ToUtf8: 1F600 - 10000 = F600, whose upper ten bits, 3D, give
      // D83D and whose lower ten, 200, give DE00.
      cp -= 0x10000;
      u += static_cast<char16_t>(0xD800 + (cp >> 10));
      u += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      u += static_cast<char16_t>(cp);
    }
  }
  // The length is passed explicitly, so a NUL inside the text is kept. The result is a local
  // reference, or null with an exception pending when Java is out of memory.
  return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// The pending Java exception as text ("java.lang.IllegalStateException: boom"), cleared; empty when
// there is none.
std::string TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  jthrowable t = env->ExceptionOccurred();
  // Cleared before toString is called, because JNI does not allow ordinary calls while an
  // exception is pending.
  env->ExceptionClear();
  std::string text = "a Java exception";
  if (t && TheVm().toString) {
    auto s = static_cast<jstring>(env->CallObjectMethod(t, TheVm().toString));
    // toString is Java code and may throw as well. That second exception is dropped and the
    // general text stays, so the caller still gets a non-empty answer.
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
    } else if (s) {
      text = ToUtf8(env, s);
      env->DeleteLocalRef(s);
    }
  }
  if (t) env->DeleteLocalRef(t);
  return text;
}

// Pops a local frame on every path out of a call.
class LocalFrame {
 public:
  // On a thread attached from native code, local references are not freed until it detaches, so
  // each call into Java needs a frame of its own. Whatever is made inside dies with the frame;
  // results must become engine values or global references first. A failed push leaves an
  // OutOfMemoryError pending for the caller to clear.
  LocalFrame(JNIEnv* env, jint capacity) : env_(env), ok_(env->PushLocalFrame(capacity) == 0) {}
  ~LocalFrame() {
    if (ok_) env_->PopLocalFrame(nullptr);
  }
  bool Ok() const { return ok_; }

 private:
  JNIEnv* env_;
  bool ok_;
};

// A Java object that implements the callback interface, as a proxy the engine can call.
class JavaObjectProxy final : public JavaProxy {
 public:
  // A local reference would end with the current call and belongs to one thread; the global one
  // lasts as long as this proxy.
  JavaObjectProxy(JNIEnv* env, jobject object) : object_(env->NewGlobalRef(object)) {}
  ~JavaObjectProxy() override {
    // The last owner may be on any thread, so the environment is fetched here, attaching the
    // thread if need be.
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(object_);
  }
  jobject Object() const { return object_; }
  void OnCallback(std::span<const JavaValue> args) override;

 private:
  jobject object_;
};

// Returns a share of the ownership, so the proxy outlives the lock and a callback in progress even
// if Java releases the handle meanwhile. An unknown or released handle gives null.
std::shared_ptr<JavaProxy> FindNativeProxy(jlong handle) {
  Vm& v = TheVm();
  std::lock_guard lock(v.proxyMutex);
  auto it = v.proxies.find(handle);
  return it == v.proxies.end() ? nullptr : it->second;
}

// An engine value as a Java value of its kind; false (with `error`) when it cannot be made.
bool ToJvalue(JNIEnv* env, const JavaValue& value, jvalue& out, std::string* error) {
  Vm& v = TheVm();
  // Zeroed first, so the null cases below can return without setting a reference. References put
  // into `out` are local and belong to the caller's frame.
  out = jvalue{};
  switch (value.Kind()) {
    case JavaKind::Void:
      *error = "void is not an argument";
      return false;
    case JavaKind::Bool:
      out.z = value.AsBool() ? JNI_TRUE : JNI_FALSE;
      return true;
    case JavaKind::Int:
      out.i = value.AsInt();
      return true;
    case JavaKind::Long:
      out.j = value.AsLong();
      return true;
    case JavaKind::String:
      out.l = value.IsNull() ? nullptr : ToJava(env, value.AsString());
      return true;
    case JavaKind::StringArray: {
      if (value.IsNull()) return true;
      const JavaStringArray& items = value.AsStringArray();
      jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), v.stringClass, nullptr);
      if (!array) {
        *error = TakeException(env);
        return false;
      }
      for (std::size_t i = 0; i < items.size(); ++i) {
        // The array was created full of nulls, so an absent entry is already right.
        if (!items[i]) continue;
        jstring s = ToJava(env, *items[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), s);
        // Freed at each step; otherwise a long array would pile up one local reference per entry
        // and outgrow the caller's frame.
        env->DeleteLocalRef(s);
      }
      out.l = array;
      return true;
    }
    case JavaKind::Proxy: {
      const std::shared_ptr<JavaProxy>& proxy = value.AsProxy();
      if (!proxy) return true;
      // An object that came from Java goes back as itself, not wrapped in a NativeCallback, so
      // Java sees the same object it handed over.
      if (auto* java = dynamic_cast<JavaObjectProxy*>(proxy.get())) {
        out.l = env->NewLocalRef(java->Object());
        return true;
      }
      jlong handle;
      {
        // The entry is made before the Java object, so its handle can be resolved from the moment
        // the constructor runs. Passing one proxy twice makes two handles, each released on its
        // own.
        std::lock_guard lock(v.proxyMutex);
        handle = v.nextHandle++;
        v.proxies.emplace(handle, proxy);
      }
      out.l = env->NewObject(v.nativeCallbackClass, v.nativeCallbackNew, handle);
      if (!out.l) {
        *error = TakeException(env);
        // No Java object exists to release this handle, so the entry is taken back here. The
        // caller's value still holds the proxy, so the erase does not destroy it under the lock.
        std::lock_guard lock(v.proxyMutex);
        v.proxies.erase(handle);
        return false;
      }
      return true;
    }
  }
  return false;
}

// A Java object as an engine value of `kind`; false (with `error`) when it is of another type.
bool FromJava(JNIEnv* env, jobject o, JavaKind kind, JavaValue& out, std::string* error) {
  Vm& v = TheVm();
  auto wrong = [&](const char* expected) {
    *error = std::string("expected ") + expected;
    return false;
  };
  switch (kind) {
    case JavaKind::Void:
      out = JavaValue();
      return true;
    case JavaKind::Bool:
      // The primitive kinds have no null, so a null object is refused here as a wrong type, while
      // the reference kinds below turn it into a null of their kind.
      if (!o || !env->IsInstanceOf(o, v.booleanClass)) return wrong("a Boolean");
      out = JavaValue(env->CallBooleanMethod(o, v.booleanValue) == JNI_TRUE);
      return true;
    case JavaKind::Int:
      if (!o || !env->IsInstanceOf(o, v.integerClass)) return wrong("an Integer");
      out = JavaValue(static_cast<std::int32_t>(env->CallIntMethod(o, v.intValue)));
      return true;
    case JavaKind::Long:
      if (!o || !env->IsInstanceOf(o, v.longClass)) return wrong("a Long");
      out = JavaValue(static_cast<std::int64_t>(env->CallLongMethod(o, v.longValue)));
      return true;
    case JavaKind::String:
      if (!o) {
        out = JavaValue::Null(JavaKind::String);
        return true;
      }
      if (!env->IsInstanceOf(o, v.stringClass)) return wrong("a String");
      out = JavaValue(ToUtf8(env, static_cast<jstring>(o)));
      return true;
    case JavaKind::StringArray: {
      if (!o) {
        out = JavaValue::Null(JavaKind::StringArray);
        return true;
      }
      jclass arrayOfStrings = env->FindClass("[Ljava/lang/String;");
      const bool isArray = arrayOfStrings && env->IsInstanceOf(o, arrayOfStrings);
      if (arrayOfStrings) env->DeleteLocalRef(arrayOfStrings);
      if (!isArray) return wrong("a String[]");
      auto array = static_cast<jobjectArray>(o);
      // Entries start out absent, so a null element needs nothing more than being skipped.
      JavaStringArray items(static_cast<std::size_t>(env->GetArrayLength(array)));
      for (std::size_t i = 0; i < items.size(); ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(array, static_cast<jsize>(i)));
        if (s) items[i] = ToUtf8(env, s);
        env->DeleteLocalRef(s);
      }
      out = JavaValue(std::move(items));
      return true;
    }
    case JavaKind::Proxy:
      if (!o) {
        out = JavaValue(std::shared_ptr<JavaProxy>());
        return true;
      }
      // Tested before the general interface, so an engine proxy that went through Java comes back
      // as the original and not wrapped a second time. One whose handle was already released is an
      // error, since nothing is left to call.
      if (env->IsInstanceOf(o, v.nativeCallbackClass)) {
        std::shared_ptr<JavaProxy> proxy = FindNativeProxy(env->GetLongField(o, v.nativeCallbackHandle));
        if (!proxy) return wrong("a live callback");
        out = JavaValue(std::move(proxy));
        return true;
      }
      if (!env->IsInstanceOf(o, v.callbackInterface)) return wrong("an IKxCoreKitCallback");
      out = JavaValue(std::shared_ptr<JavaProxy>(std::make_shared<JavaObjectProxy>(env, o)));
      return true;
  }
  return false;
}

// An engine value boxed as a Java object (a result of Host.call).
jobject Boxed(JNIEnv* env, const JavaValue& value) {
  Vm& v = TheVm();
  switch (value.Kind()) {
    case JavaKind::Void:
      return nullptr;
    case JavaKind::Bool:
      return env->CallStaticObjectMethod(v.booleanClass, v.booleanValueOf, value.AsBool() ? JNI_TRUE : JNI_FALSE);
    case JavaKind::Int:
      return env->CallStaticObjectMethod(v.integerClass, v.integerValueOf, value.AsInt());
    case JavaKind::Long:
      return env->CallStaticObjectMethod(v.longClass, v.longValueOf, static_cast<jlong>(value.AsLong()));
    case JavaKind::String:
    case JavaKind::StringArray:
    case JavaKind::Proxy: {
      // The reference kinds are objects already, so the conversion for arguments serves here too.
      // A failed conversion gives null, as does a null value.
      jvalue j;
      std::string ignored;
      return ToJvalue(env, value, j, &ignored) ? j.l : nullptr;
    }
  }
  return nullptr;
}

void JavaObjectProxy::OnCallback(std::span<const JavaValue> args) {
  JNIEnv* env = Env();
  if (!env) return;
  // Room for one lasting reference per argument, and some for the calls' own.
  LocalFrame frame(env, 16 + static_cast<jint>(args.size()));
  if (!frame.Ok()) {
    env->ExceptionClear();
    return;
  }
  // The kinds of the values choose the overload: a String and an int look for
  // OnCallback(Ljava/lang/String;I)V. A null String still has its kind and so finds the same form.
  const std::string descriptor = JavaMethodDescriptor(args, JavaKind::Void);
  jmethodID method = env->GetMethodID(TheVm().callbackInterface, "OnCallback", descriptor.c_str());
  if (!method) {
    TakeException(env);
    Log::Error("plugin callback: IKxCoreKitCallback has no OnCallback" + descriptor);
    return;
  }
  std::vector<jvalue> values(args.size());
  std::string error;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (!ToJvalue(env, args[i], values[i], &error)) {
      Log::Error("plugin callback: argument " + std::to_string(i) + ": " + error);
      return;
    }
  env->CallVoidMethodA(object_, method, values.data());
  // The exception is taken here, as one left pending would make the thread's next JNI call invalid
  // or surface in Java code further up.
  if (std::string thrown = TakeException(env); !thrown.empty()) Log::Error("plugin callback threw " + thrown);
}

// com.kxcorekit.desktop.NativeCallback.deliver(long handle, Object[] values): one OnCallback form's
// values, boxed, in parameter order. Runs on the thread that called the proxy.
void JNICALL Deliver(JNIEnv* env, jclass, jlong handle, jobjectArray values) {
  std::shared_ptr<JavaProxy> proxy = FindNativeProxy(handle);
  if (!proxy) return;
  Vm& v = TheVm();
  JavaArgs args;
  const jsize n = values ? env->GetArrayLength(values) : 0;
  for (jsize i = 0; i < n; ++i) {
    jobject o = env->GetObjectArrayElement(values, i);
    // A null in an Object[] carries no type, so it is passed on as a null String.
    if (!o || env->IsInstanceOf(o, v.stringClass)) {
      args.emplace_back(o ? JavaValue(ToUtf8(env, static_cast<jstring>(o))) : JavaValue::Null(JavaKind::String));
    } else if (env->IsInstanceOf(o, v.booleanClass)) {
      args.emplace_back(env->CallBooleanMethod(o, v.booleanValue) == JNI_TRUE);
    } else if (env->IsInstanceOf(o, v.integerClass)) {
      args.emplace_back(static_cast<std::int32_t>(env->CallIntMethod(o, v.intValue)));
    } else {
      // One value of another type drops the whole callback, so the proxy does not receive a
      // shortened list.
      Log::Error("plugin callback: value " + std::to_string(i) + " is not a String, boolean or int");
      return;
    }
    if (o) env->DeleteLocalRef(o);
  }
  // A C++ exception must not unwind through the JVM's frames, so it ends here as a log line.
  try {
    proxy->OnCallback(args);
  } catch (const std::exception& e) {
    Log::Error(std::string("plugin callback threw: ") + e.what());
  } catch (...) {
    Log::Error("plugin callback threw an unknown exception");
  }
}

// NativeCallback.release(long handle): Java let the proxy go.
void JNICALL Release(JNIEnv*, jclass, jlong handle) {
  Vm& v = TheVm();
  std::lock_guard lock(v.proxyMutex);
  auto it = v.proxies.find(handle);
  if (it == v.proxies.end()) return;
  // Moved, not destroyed: the proxy's destructor runs neither on this thread nor under the lock. A
  // repeated or unknown handle has already returned above.
  v.released.push_back(std::move(it->second));
  v.proxies.erase(it);
}

// Marks an exception as pending; Java sees it when the native method returns, so the caller must
// return straight away. If the type itself is not found, FindClass leaves its own error pending
// instead.
void ThrowJava(JNIEnv* env, const char* type, const std::string& message) {
  if (jclass c = env->FindClass(type)) env->ThrowNew(c, message.c_str());
}

// Host.call(String className, String method, Object[] args): a plugin class's device work, done by
// the desktop services. Arguments are boxed; the method's kinds come from the services' table.
jobject JNICALL HostCall(JNIEnv* env, jclass, jstring className, jstring method, jobjectArray args) {
  Vm& v = TheVm();
  // Counted before the host is read, while SetForwardHost stores the host before it reads the
  // count. So either this call sees the new pointer, or the wait there sees this call. Swapping
  // the two steps would let a call use a host that is already gone.
  v.forwardCalls.fetch_add(1);
  struct Done {
    Vm& v;
    ~Done() { v.forwardCalls.fetch_sub(1); }
  } done{v};
  DesktopHost* host = v.forward.load();
  const std::string cls = ToUtf8(env, className);
  const std::string name = ToUtf8(env, method);
  if (!host) {
    ThrowJava(env, "java/lang/IllegalStateException", "no desktop services for " + cls + "." + name);
    return nullptr;
  }
  const std::optional<std::string> descriptor = host->DescriptorOf(cls, name);
  // None both for a method the host does not list and for a descriptor with types the bridge does
  // not carry; Java gets NoSuchMethodError either way.
  const std::optional<JavaSignature> sig = descriptor ? ParseJavaMethodDescriptor(*descriptor) : std::nullopt;
  if (!sig) {
    ThrowJava(env, "java/lang/NoSuchMethodError", cls + "." + name);
    return nullptr;
  }
  const jsize n = args ? env->GetArrayLength(args) : 0;
  if (static_cast<std::size_t>(n) != sig->args.size()) {
    ThrowJava(env, "java/lang/IllegalArgumentException",
              cls + "." + name + " takes " + std::to_string(sig->args.size()) + " arguments");
    return nullptr;
  }
  JavaArgs values(sig->args.size());
  for (jsize i = 0; i < n; ++i) {
    jobject o = env->GetObjectArrayElement(args, i);
    std::string error;
    // The declared kind decides, not the object's own type: an Integer where the table says J is
    // refused, not widened.
    const bool ok =
        FromJava(env, o, sig->args[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i)], &error);
    if (o) env->DeleteLocalRef(o);
    if (!ok) {
      ThrowJava(env, "java/lang/IllegalArgumentException",
                cls + "." + name + " argument " + std::to_string(i) + ": " + error);
      return nullptr;
    }
  }
  std::shared_ptr<JavaClass> handle = host->FindClass(cls);
  if (!handle) {
    ThrowJava(env, "java/lang/NoClassDefFoundError", cls);
    return nullptr;
  }
  return Boxed(env, host->CallStatic(*handle, name, values, sig->result));
}

// Host.log(int level, String message): 0 info, 1 warning, 2 error.
void JNICALL HostLog(JNIEnv* env, jclass, jint level, jstring message) {
  // Levels above 2 count as errors, and 0 and below as information.
  const LogLevel l = level >= 2 ? LogLevel::Error : level == 1 ? LogLevel::Warning : LogLevel::Info;
  Log::Write(l, "java: " + ToUtf8(env, message));
}

// Fills Vm and binds the native methods; false with a reason when the class path lacks a class or
// its members do not match. Start runs it under startMutex, before any bridge is handed out.
bool LookUp(JNIEnv* env, std::string* error) {
  Vm& v = TheVm();
  // FindClass gives a local reference, bound to this thread and call; the global one serves every
  // thread until the process ends.
  auto global = [&](const char* name) -> jclass {
    jclass local = env->FindClass(name);
    if (!local) {
      TakeException(env);
      *error = std::string("class ") + name + " not found on the class path";
      return nullptr;
    }
    auto g = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return g;
  };
  std::string callbackInterface = kCallbackInterface;
  for (char& c : callbackInterface)
    if (c == '.') c = '/';
  // Stops at the first class that is missing, so the error names that one.
  if (!(v.stringClass = global("java/lang/String")) || !(v.booleanClass = global("java/lang/Boolean")) ||
      !(v.integerClass = global("java/lang/Integer")) || !(v.longClass = global("java/lang/Long")) ||
      !(v.callbackInterface = global(callbackInterface.c_str())) ||
      !(v.nativeCallbackClass = global(kNativeCallbackClass)) || !(v.hostClass = global(kHostClass)))
    return false;
  jclass object = env->FindClass("java/lang/Object");
  v.toString = env->GetMethodID(object, "toString", "()Ljava/lang/String;");
  env->DeleteLocalRef(object);
  v.booleanValue = env->GetMethodID(v.booleanClass, "booleanValue", "()Z");
  v.intValue = env->GetMethodID(v.integerClass, "intValue", "()I");
  v.longValue = env->GetMethodID(v.longClass, "longValue", "()J");
  v.booleanValueOf = env->GetStaticMethodID(v.booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;");
  v.integerValueOf = env->GetStaticMethodID(v.integerClass, "valueOf", "(I)Ljava/lang/Integer;");
  v.longValueOf = env->GetStaticMethodID(v.longClass, "valueOf", "(J)Ljava/lang/Long;");
  v.nativeCallbackNew = env->GetMethodID(v.nativeCallbackClass, "<init>", "(J)V");
  v.nativeCallbackHandle = env->GetFieldID(v.nativeCallbackClass, "handle", "J");
  v.hostShutdown = env->GetStaticMethodID(v.hostClass, "shutdown", "()V");
  if (env->ExceptionCheck() || !v.nativeCallbackNew || !v.nativeCallbackHandle || !v.hostShutdown) {
    *error = "the plugin jar's bridge classes do not fit: " + TakeException(env);
    return false;
  }
  // Names and descriptors must match the native declarations in the Java classes exactly;
  // (J[Ljava/lang/Object;)V is a long and an Object[] with no result. The count passed to
  // RegisterNatives has to follow the length of each array.
  JNINativeMethod callbackNatives[] = {
      {const_cast<char*>("deliver"), const_cast<char*>("(J[Ljava/lang/Object;)V"), reinterpret_cast<void*>(&Deliver)},
      {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&Release)},
  };
  JNINativeMethod hostNatives[] = {
      {const_cast<char*>("call"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;"),
       reinterpret_cast<void*>(&HostCall)},
      {const_cast<char*>("log"), const_cast<char*>("(ILjava/lang/String;)V"), reinterpret_cast<void*>(&HostLog)},
  };
  if (env->RegisterNatives(v.nativeCallbackClass, callbackNatives, 2) != 0 ||
      env->RegisterNatives(v.hostClass, hostNatives, 2) != 0) {
    *error = "the plugin jar's native methods cannot be bound: " + TakeException(env);
    return false;
  }
  // What the start-up log says the host runs on.
  jclass system = env->FindClass("java/lang/System");
  jmethodID getProperty = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
  auto property = [&](const char* key) {
    jstring k = env->NewStringUTF(key);
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, k));
    std::string out = ToUtf8(env, s);
    env->DeleteLocalRef(k);
    if (s) env->DeleteLocalRef(s);
    return out;
  };
  v.description = property("java.vm.name") + " " + property("java.version");
  env->DeleteLocalRef(system);
  // The description is for the log alone, so an exception while reading it is dropped and does not
  // fail the start.
  TakeException(env);
  return true;
}

// Owns the global reference it is given, which keeps the class loaded and the cached ids valid.
// The cache has no lock and relies on calls being made on the main thread.
class JniClass final : public JavaClass {
 public:
  JniClass(std::string name, jclass global) : JavaClass(std::move(name)), class_(global) {}
  ~JniClass() override {
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(class_);
  }
  jclass Class() const { return class_; }
  // Static method ids by name and descriptor, found once.
  jmethodID Method(JNIEnv* env, const std::string& key, const char* name, const char* descriptor) const {
    // The key is name and descriptor together, so overloads have separate entries. A failed search
    // is not stored and leaves its exception pending for the caller to clear.
    auto it = methods_.find(key);
    if (it != methods_.end()) return it->second;
    jmethodID id = env->GetStaticMethodID(class_, name, descriptor);
    if (id) methods_.emplace(key, id);
    return id;
  }

 private:
  jclass class_;
  mutable std::unordered_map<std::string, jmethodID> methods_;
};

// Held through the rest of Start, so two threads cannot both try to create the process's one JVM.
std::mutex startMutex;

}  // namespace jni

// JAVA_HOME comes first, then the path set at build time: /opt/jdk gives
// /opt/jdk/lib/server/libjvm.so. An empty JAVA_HOME counts as unset. `note` is written when the
// variable is set but the library is not there.
std::filesystem::path JniBridge::DefaultLibJvm(std::string* note) {
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
    std::filesystem::path p = std::filesystem::path(home) / "lib" / "server" / "libjvm.so";
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
    if (note) *note = "JAVA_HOME (" + std::string(home) + ") has no lib/server/libjvm.so";
  }
  return INGOT_LIBJVM;
}

namespace jni {

// Why a class path entry cannot serve, checked before a JVM starts (a JVM that started cannot be
// started again); empty when it looks like a jar or a folder of classes.
std::string ClassPathProblem(const std::filesystem::path& entry) {
  // With an error code, a missing path gives a status to test instead of an exception.
  std::error_code ec;
  const auto status = std::filesystem::status(entry, ec);
  if (!std::filesystem::exists(status)) return "the plugin jar " + entry.string() + " is missing";
  if (std::filesystem::is_directory(status)) return {};
  if (!std::filesystem::is_regular_file(status)) return "the plugin jar " + entry.string() + " is not a file";
  std::ifstream in(entry, std::ios::binary);
  char magic[4] = {};
  in.read(magic, sizeof magic);
  if (in.gcount() == 0) return "the plugin jar " + entry.string() + " is empty";
  // A jar is a zip file: "PK\3\4" (or the end record of an empty one).
  if (in.gcount() < 4 || magic[0] != 'P' || magic[1] != 'K')
    return "the plugin jar " + entry.string() + " is not a jar";
  return {};
}

}  // namespace jni

// Returns a bridge, or null with the reason in `error`, which may be null. The checks that need no
// JVM come first. Once a JVM runs, later starts share it: their class path is still checked, but
// their options no longer have an effect.
std::unique_ptr<JniBridge> JniBridge::Start(const Options& options, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  for (const std::filesystem::path& entry : options.classPath)
    if (std::string problem = jni::ClassPathProblem(entry); !problem.empty()) return fail(problem);
  std::string classPathText;
  for (const std::filesystem::path& entry : options.classPath)
    classPathText += (classPathText.empty() ? "" : ":") + entry.string();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return fail("the JVM does not run in a sanitizer build; use the desktop host");
#else
  std::lock_guard lock(jni::startMutex);
  jni::Vm& v = jni::TheVm();
  // Tested before the JVM pointer, which is set after a failed LookUp as well.
  if (!v.failed.empty()) return fail(v.failed);
  std::unique_ptr<JniBridge> bridge(new JniBridge());
  if (v.vm) return bridge;

  const auto t0 = std::chrono::steady_clock::now();
  // Holds the note from DefaultLibJvm, not a path. It stays empty when the options name a library,
  // and is added to later errors to explain why JAVA_HOME was passed over.
  std::string javaHome;
  const std::filesystem::path libjvm = options.libjvm.empty() ? DefaultLibJvm(&javaHome) : options.libjvm;
  if (!javaHome.empty()) Log::Warning("jvm: " + javaHome + "; using " + libjvm.string());
  const std::string besides = javaHome.empty() ? "" : " (" + javaHome + ")";
  if (libjvm.empty()) return fail("no JDK was found when the game was built, and JAVA_HOME is not set");
  // Kept loaded for the life of the process, as the JVM is.
  void* lib = dlopen(libjvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!lib) return fail("cannot load " + libjvm.string() + ": " + dlerror() + besides);
  using CreateFn = jint (*)(JavaVM**, void**, void*);
  using CreatedFn = jint (*)(JavaVM**, jsize, jsize*);
  // Looked up by name, so the game itself links and runs without a JVM library.
  auto create = reinterpret_cast<CreateFn>(dlsym(lib, "JNI_CreateJavaVM"));
  auto created = reinterpret_cast<CreatedFn>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
  if (!create || !created) return fail(libjvm.string() + " is not a JVM library" + besides);

  JNIEnv* env = nullptr;
  JavaVM* existing = nullptr;
  jsize count = 0;
  if (created(&existing, 1, &count) == JNI_OK && count > 0) {
    // Someone else in the process started one.
    v.vm = existing;
    // That JVM keeps the class path it was started with; if the plugin classes are not on it,
    // LookUp fails below.
    env = jni::Env();
  } else {
    std::string classPath = "-Djava.class.path=";
    for (std::size_t i = 0; i < options.classPath.size(); ++i) {
      if (i) classPath += ':';
      classPath += options.classPath[i].string();
    }
    // -Xrs leaves SIGINT and SIGTERM to the game; no perf-data file in /tmp; a small heap and the
    // client compiler, since the plugin classes are small and start-up is what counts.
    std::vector<std::string> texts = {
        classPath,      "-Xrs",   "-XX:-UsePerfData", "-XX:+UseSerialGC",        "-XX:TieredStopAtLevel=1",
        "-Xshare:auto", "-Xms8m", "-Xmx128m",         "-Djava.awt.headless=true"};
    // The caller's options come last, because HotSpot takes the last of a repeated option: a
    // second -Xmx replaces the 128 MB above.
    texts.insert(texts.end(), options.jvmOptions.begin(), options.jvmOptions.end());
    std::vector<JavaVMOption> jvmOptions(texts.size());
    // The options point into the strings of `texts`, so that vector must stay unchanged until
    // create has returned.
    for (std::size_t i = 0; i < texts.size(); ++i) jvmOptions[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    // An option the JVM does not know fails the start instead of being skipped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (rc != JNI_OK)
      return fail("the JVM of " + libjvm.string() + " did not start (JNI error " + std::to_string(rc) + ")");
    v.vm = vm;
  }
  if (!env) return fail("cannot attach to the JVM");
  std::string why;
  if (!jni::LookUp(env, &why)) {
    // The JVM runs now and cannot be started again: later starts fail the same way.
    v.failed = why + ": " + classPathText;
    return fail(v.failed);
  }
  // Covers loading the library, starting or joining the JVM and the lookups. A bridge that reuses
  // the JVM returned earlier and keeps the field's initial value.
  bridge->startMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return bridge;
#endif
}

// The JVM keeps running, as a process cannot start a second one. Java is cut off from the host
// first, so plugin code that calls Host.call during its shutdown gets an IllegalStateException.
// Proxies that Java still holds stay in the table.
JniBridge::~JniBridge() {
  SetForwardHost(nullptr);
  jni::Vm& v = jni::TheVm();
  // A bridge dropped halfway through a failed Start ends here too, when there may be no JVM or no
  // shutdown method yet.
  if (JNIEnv* env = jni::Env(); env && v.hostShutdown) {
    // The plugin classes stop their threads and forget their proxies.
    env->CallStaticVoidMethod(v.hostClass, v.hostShutdown);
    jni::TakeException(env);
  }
  std::lock_guard lock(v.proxyMutex);
  v.released.clear();
}

std::string JniBridge::Description() const { return std::string("jvm (") + jni::TheVm().description + ")"; }

// Sets the host that HostCall uses; null takes it away. Null alone waits for calls in progress, at
// most 2000 sleeps of a millisecond or more, so about two seconds or longer, and a call on this
// very thread cannot block it for good. Replacing one host by another returns at once, so the old
// one must outlive its calls.
void JniBridge::SetForwardHost(DesktopHost* host) {
  jni::Vm& v = jni::TheVm();
  v.forward.store(host);
  if (host) return;
  // Calls already inside the old host finish first (unless this thread is one of them).
  for (int i = 0; i < 2000 && v.forwardCalls.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::shared_ptr<JavaClass> JniBridge::DoFindClass(std::string_view qualifiedName, std::string* error) {
  JNIEnv* env = jni::Env();
  if (!env) {
    *error = "no JVM";
    return nullptr;
  }
  // JNI wants slashes between packages, while '$' stays: com.a.B$C becomes com/a/B$C.
  std::string internal(qualifiedName);
  for (char& c : internal)
    if (c == '.') c = '/';
  jclass local = env->FindClass(internal.c_str());
  if (!local) {
    *error = jni::TakeException(env);
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  // The class object takes over the global reference and deletes it in its destructor.
  return std::make_shared<jni::JniClass>(std::string(qualifiedName), global);
}

JavaBridge::Outcome JniBridge::DoCallStatic(const JavaClass& cls, std::string_view method,
                                            std::span<const JavaValue> args, JavaKind result) {
  jni::Vm& v = jni::TheVm();
  {
    // Declared outside the lock's scope, so the proxies are destroyed after the mutex is free.
    // Their destructors can run arbitrary code, which may itself need the table.
    std::vector<std::shared_ptr<JavaProxy>> released;
    {
      std::lock_guard lock(v.proxyMutex);
      released.swap(v.released);
    }
  }
  // A class handle from another host has no jclass and is refused here.
  auto* jc = dynamic_cast<const jni::JniClass*>(&cls);
  JNIEnv* env = jni::Env();
  if (!jc || !env) return Fail("not a class of this JVM");
  jni::LocalFrame frame(env, 16 + static_cast<jint>(args.size()));
  if (!frame.Ok()) return Fail(jni::TakeException(env));

  const std::string descriptor = JavaMethodDescriptor(args, result);
  const std::string name(method);
  // Arguments and result together pick the overload: a String and a boolean with no result look
  // for (Ljava/lang/String;Z)V. A method that differs in its result type alone is not found.
  jmethodID id = jc->Method(env, name + descriptor, name.c_str(), descriptor.c_str());
  if (!id) {
    jni::TakeException(env);
    return Fail("no static method " + name + descriptor);
  }
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    if (!jni::ToJvalue(env, args[i], values[i], &error)) return Fail("argument " + std::to_string(i) + ": " + error);
  }
  jclass c = jc->Class();
  JavaValue out;
  // JNI has a separate function for each result type, and it must match the descriptor the id was
  // found with.
  switch (result) {
    case JavaKind::Void:
      env->CallStaticVoidMethodA(c, id, values.data());
      break;
    case JavaKind::Bool:
      out = JavaValue(env->CallStaticBooleanMethodA(c, id, values.data()) == JNI_TRUE);
      break;
    case JavaKind::Int:
      out = JavaValue(static_cast<std::int32_t>(env->CallStaticIntMethodA(c, id, values.data())));
      break;
    case JavaKind::Long:
      out = JavaValue(static_cast<std::int64_t>(env->CallStaticLongMethodA(c, id, values.data())));
      break;
    case JavaKind::String:
    case JavaKind::StringArray:
    case JavaKind::Proxy: {
      jobject o = env->CallStaticObjectMethodA(c, id, values.data());
      // Taken before the conversion, because FromJava makes JNI calls of its own, which are not
      // allowed with an exception pending.
      if (std::string thrown = jni::TakeException(env); !thrown.empty()) return Fail("threw " + thrown);
      std::string error;
      if (!jni::FromJava(env, o, result, out, &error)) return Fail("result: " + error);
      return {std::move(out), {}};
    }
  }
  // After an exception the primitive read above has no meaning, so it is thrown away with the
  // failure.
  if (std::string thrown = jni::TakeException(env); !thrown.empty()) return Fail("threw " + thrown);
  return {std::move(out), {}};
}

JavaBridge::Outcome JniBridge::DoGetStaticStringField(const JavaClass& cls, std::string_view field) {
  auto* jc = dynamic_cast<const jni::JniClass*>(&cls);
  JNIEnv* env = jni::Env();
  if (!jc || !env) return Fail("not a class of this JVM");
  jni::LocalFrame frame(env, 8);
  const std::string name(field);
  // The String type is part of the search, so a field of that name with another type is not found
  // either.
  jfieldID id = env->GetStaticFieldID(jc->Class(), name.c_str(), "Ljava/lang/String;");
  if (!id) {
    jni::TakeException(env);
    return Fail("no static String field " + name);
  }
  auto s = static_cast<jstring>(env->GetStaticObjectField(jc->Class(), id));
  if (std::string thrown = jni::TakeException(env); !thrown.empty()) return Fail("threw " + thrown);
  // A field that holds null is a success with a null String, unlike a missing field, which is an
  // error.
  return {s ? JavaValue(jni::ToUtf8(env, s)) : JavaValue::Null(JavaKind::String), {}};
}

}  // namespace engine
