/*
 * Answers Java-style static calls and field reads from tables of C++ functions. Classes come into
 * being when a method or field is first registered under their name, and lookups then go by class,
 * name and, for methods, exact descriptor. Failures are returned as outcomes with a message. The
 * tables have no lock of their own.
 */
#include "engine/java/desktop_host.h"

#include <exception>

namespace engine {

// Entries of one name with different descriptors are overloads. If name and descriptor are both
// repeated, the call loop finds the earlier entry first.
void DesktopHost::AddMethod(std::string_view className, std::string_view method, std::string_view descriptor,
                            Method body) {
  classes_[std::string(className)].methods.push_back(
      Entry{std::string(method), std::string(descriptor), std::move(body)});
}

// Registering a field again replaces it. The function is kept, not its result, and runs on each
// read.
void DesktopHost::AddStaticField(std::string_view className, std::string_view field,
                                 std::function<std::string()> value) {
  classes_[std::string(className)].fields.insert_or_assign(std::string(field), std::move(value));
}

std::optional<std::string> DesktopHost::DescriptorOf(std::string_view className, std::string_view method) const {
  auto cls = classes_.find(className);
  if (cls == classes_.end()) return std::nullopt;
  std::optional<std::string> found;
  for (const Entry& e : cls->second.methods) {
    if (e.name != method) continue;
    // A second method of that name makes the answer ambiguous, so an overloaded name gives none,
    // just like an unknown one.
    if (found) return std::nullopt;
    found = e.descriptor;
  }
  return found;
}

std::shared_ptr<JavaClass> DesktopHost::DoFindClass(std::string_view qualifiedName, std::string* error) {
  if (!HasClass(qualifiedName)) {
    *error = "no such class";
    return nullptr;
  }
  return std::make_shared<JavaClass>(std::string(qualifiedName));
}

JavaBridge::Outcome DesktopHost::DoCallStatic(const JavaClass& cls, std::string_view method,
                                              std::span<const JavaValue> args, JavaKind result) {
  auto c = classes_.find(cls.Name());
  if (c == classes_.end()) return Fail("no such class");
  // Built from the kinds of the arguments and the expected result, so a wrong result kind misses
  // the method as surely as a wrong argument.
  const std::string descriptor = JavaMethodDescriptor(args, result);
  std::string others;
  for (const Entry& e : c->second.methods) {
    if (e.name != method) continue;
    if (e.descriptor == descriptor) {
      // Whatever the body throws becomes a failed outcome, so the caller has one way to handle
      // errors.
      try {
        return {e.body(args), {}};
      } catch (const std::exception& ex) {
        return Fail(std::string("threw: ") + ex.what());
      } catch (...) {
        return Fail("threw an unknown exception");
      }
    }
    // Gathers the descriptors that did not match, so the error can list what the name does offer,
    // for instance "(I)V, (J)V".
    others += (others.empty() ? "" : ", ") + e.descriptor;
  }
  if (others.empty()) return Fail("no method " + std::string(method) + descriptor);
  return Fail("no method " + std::string(method) + descriptor + " (there is " + others + ")");
}

JavaBridge::Outcome DesktopHost::DoGetStaticStringField(const JavaClass& cls, std::string_view field) {
  auto c = classes_.find(cls.Name());
  if (c == classes_.end()) return Fail("no such class");
  auto f = c->second.fields.find(field);
  if (f == c->second.fields.end()) return Fail("no field " + std::string(field));
  return {JavaValue(f->second()), {}};
}

}  // namespace engine
