#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/java/java_bridge.h"

namespace engine {

// The host for tests: every call is recorded with its class, method, arguments and result kind,
// results are what the test scripted (else the kind's default), and the proxies passed along can
// be called back from any thread.
class RecordingBridge final : public JavaBridge {
 public:
  struct Call {
    std::string className;
    std::string method;
    JavaArgs args;
    JavaKind result = JavaKind::Void;
    // "Method(arg, arg)".
    std::string ToString() const;
  };

  const char* HostName() const override { return "recording"; }

  // What calls of `method` (any class) return from now on.
  void SetResult(std::string_view method, JavaValue value);
  // Calls of `method` fail as a missing method or a thrown exception would.
  void SetFailure(std::string_view method, std::string why);
  void SetMissingClass(std::string_view qualifiedName);
  void SetStaticField(std::string_view className, std::string_view field, std::string value);

  std::vector<Call> Calls() const;
  std::vector<Call> CallsTo(std::string_view method) const;
  // "Method(args)" of every call, in order.
  std::vector<std::string> CallTexts() const;
  // The proxy at argument `index` of the latest call of `method`; null when there is none.
  std::shared_ptr<JavaProxy> ProxyArgument(std::string_view method, std::size_t index) const;
  std::vector<std::string> FoundClasses() const;
  void Clear();

 protected:
  std::shared_ptr<JavaClass> DoFindClass(std::string_view qualifiedName, std::string* error) override;
  Outcome DoCallStatic(const JavaClass& cls, std::string_view method, std::span<const JavaValue> args,
                       JavaKind result) override;
  Outcome DoGetStaticStringField(const JavaClass& cls, std::string_view field) override;

 private:
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  std::vector<std::string> found_;
  std::map<std::string, JavaValue, std::less<>> results_;
  std::map<std::string, std::string, std::less<>> failures_;
  std::set<std::string, std::less<>> missingClasses_;
  std::map<std::string, std::string, std::less<>> fields_;
};

}  // namespace engine
