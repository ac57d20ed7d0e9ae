/*
 * Moves whole objects and records between JSON and C++ by following the field lists in their
 * TypeInfo. Reading first refuses any key that no field answers to, then hands each value found to
 * FieldInfo::Read, which for a nested record leads back to ReadRecordFields here. Fields absent
 * from the JSON are not touched, so the values already held act as defaults. Objects are walked
 * along their whole chain of base types, records over their own list only.
 */
#include "engine/serialize/json_fields.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/serialize/field_traits.h"

namespace engine {

namespace detail {
// Numbers as designers write them: 600, not 600.0.
std::string RangeText(const FieldRange& r) { return fmt::format("the field's range {}..{}", r.min, r.max); }
}  // namespace detail

namespace {

// Searches from the type up to its bases, so the most derived field of a name is found first; null
// when no level has it.
const FieldInfo* FindField(const TypeInfo& type, std::string_view key) {
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const auto& f : t->fields)
      if (f->Name() == key) return f.get();
  return nullptr;
}

}  // namespace

// Fields are read in declaration order, base first, whatever the order of the file: a setter may
// depend on fields declared before it (a slider's value on its range).
void ReadObjectFields(const TypeInfo& type, Object& object, const json& value, ReadContext& context,
                      std::initializer_list<std::string_view> reserved) {
  if (!value.is_object()) detail::WrongKind(value, "an object", context);
  // All keys are checked before any field is written, so a misspelt key fails with the object
  // unchanged.
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    if (!FindField(type, key)) {
      ReadContext::Scope scope(context, key);
      context.Fail("unknown field \"" + key + "\" of " + type.name);
    }
  }
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    for (const auto& f : (*level)->fields) {
      auto it = value.find(f->Name());
      if (it == value.end()) continue;
      ReadContext::Scope scope(context, f->Name());
      // The field casts its void pointer to the type that declared it, so the pointer must come
      // from the same level's fromObject; a base may lie at another address within the object.
      f->Read(*it, (*level)->fromObject(&object), context);
    }
  }
}

json WriteObjectFields(const TypeInfo& type, const Object& object) {
  json out = json::object();
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const void* p = (*it)->fromConstObject(&object);
    // Bases go first, so if a derived type repeats a name, its value is the one that stays.
    for (const auto& f : (*it)->fields) f->Write(p, out[f->Name()]);
  }
  return out;
}

void ReadRecordFields(const TypeInfo& type, void* record, const json& v, ReadContext& c) {
  // The temporary string lives until the call ends, which is long enough for c_str().
  if (!v.is_object()) detail::WrongKind(v, ("an object (" + type.name + ")").c_str(), c);
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (std::any_of(type.fields.begin(), type.fields.end(), [&](const auto& f) { return f->Name() == it.key(); }))
      continue;
    ReadContext::Scope scope(c, it.key());
    c.Fail("unknown field \"" + it.key() + "\" of " + type.name);
  }
  for (const auto& f : type.fields) {
    auto it = v.find(f->Name());
    if (it == v.end()) continue;
    ReadContext::Scope scope(c, f->Name());
    f->Read(*it, record, c);
  }
}

json WriteRecordFields(const TypeInfo& type, const void* record) {
  json out = json::object();
  for (const auto& f : type.fields) f->Write(record, out[f->Name()]);
  return out;
}

}  // namespace engine
