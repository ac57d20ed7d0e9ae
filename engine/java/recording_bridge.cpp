/*
 * Stands in for a plugin host by logging calls and answering from scripted tables. A call is
 * recorded first, then looked up among the failures, then among the results, and otherwise gets
 * the default of its result kind. Calls and scripts share one mutex, and the getters return
 * copies, so a test can read them while other threads call.
 */
#include "engine/java/recording_bridge.h"

namespace engine {

std::string RecordingBridge::Call::ToString() const {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += args[i].ToString();
  }
  return out + ")";
}

void RecordingBridge::SetResult(std::string_view method, JavaValue value) {
  std::lock_guard lock(mutex_);
  results_.insert_or_assign(std::string(method), std::move(value));
}

void RecordingBridge::SetFailure(std::string_view method, std::string why) {
  std::lock_guard lock(mutex_);
  failures_.insert_or_assign(std::string(method), std::move(why));
}

void RecordingBridge::SetMissingClass(std::string_view qualifiedName) {
  std::lock_guard lock(mutex_);
  missingClasses_.emplace(qualifiedName);
}

// The key is class and field joined by a dot, built the same way in DoGetStaticStringField; the
// two must stay alike.
void RecordingBridge::SetStaticField(std::string_view className, std::string_view field, std::string value) {
  std::lock_guard lock(mutex_);
  fields_.insert_or_assign(std::string(className) + "." + std::string(field), std::move(value));
}

std::vector<RecordingBridge::Call> RecordingBridge::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<RecordingBridge::Call> RecordingBridge::CallsTo(std::string_view method) const {
  std::lock_guard lock(mutex_);
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.method == method) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingBridge::CallTexts() const {
  std::vector<std::string> out;
  // Calls() takes the mutex itself, so this method must not hold it: a std::mutex cannot be locked
  // twice by one thread.
  for (const Call& c : Calls()) out.push_back(c.ToString());
  return out;
}

std::shared_ptr<JavaProxy> RecordingBridge::ProxyArgument(std::string_view method, std::size_t index) const {
  std::lock_guard lock(mutex_);
  // Newest first. A call with too few arguments for `index` is passed over, and an earlier one may
  // answer. The lock is gone once the proxy is returned, so calling it may lead back into this
  // bridge.
  for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
    if (it->method == method && index < it->args.size()) return it->args[index].AsProxy();
  return nullptr;
}

std::vector<std::string> RecordingBridge::FoundClasses() const {
  std::lock_guard lock(mutex_);
  return found_;
}

// Forgets what was recorded but keeps the scripted results, failures, missing classes and fields.
void RecordingBridge::Clear() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  found_.clear();
}

std::shared_ptr<JavaClass> RecordingBridge::DoFindClass(std::string_view qualifiedName, std::string* error) {
  std::lock_guard lock(mutex_);
  // A missing class is refused before it is noted, so FoundClasses lists only successful lookups.
  if (missingClasses_.count(qualifiedName)) {
    *error = "no such class";
    return nullptr;
  }
  found_.emplace_back(qualifiedName);
  return std::make_shared<JavaClass>(std::string(qualifiedName));
}

JavaBridge::Outcome RecordingBridge::DoCallStatic(const JavaClass& cls, std::string_view method,
                                                  std::span<const JavaValue> args, JavaKind result) {
  std::lock_guard lock(mutex_);
  calls_.push_back(Call{cls.Name(), std::string(method), JavaArgs(args.begin(), args.end()), result});
  // A scripted failure wins over a scripted result for the same method, and the failed call is in
  // the record already.
  if (auto f = failures_.find(method); f != failures_.end()) return Fail(f->second);
  if (auto r = results_.find(method); r != results_.end()) return {r->second, {}};
  return {JavaValue::DefaultOf(result), {}};
}

JavaBridge::Outcome RecordingBridge::DoGetStaticStringField(const JavaClass& cls, std::string_view field) {
  std::lock_guard lock(mutex_);
  auto it = fields_.find(cls.Name() + "." + std::string(field));
  if (it == fields_.end()) return Fail("no such field");
  return {JavaValue(it->second), {}};
}

}  // namespace engine
