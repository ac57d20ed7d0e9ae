#include "engine/serialize/json_fields.h"

#include <algorithm>

#include "engine/serialize/field_traits.h"

namespace engine {

void ReadObjectFields(const TypeInfo& type, Object& object, const json& value, ReadContext& context,
                      std::initializer_list<std::string_view> reserved) {
  if (!value.is_object()) detail::WrongKind(value, "an object", context);
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    const FieldInfo* field = nullptr;
    const TypeInfo* level = nullptr;
    for (const TypeInfo* t = &type; t && !field; t = t->base) {
      for (const auto& f : t->fields) {
        if (f->Name() == key) {
          field = f.get();
          level = t;
          break;
        }
      }
    }
    ReadContext::Scope scope(context, key);
    if (!field) context.Fail("unknown field \"" + key + "\" of " + type.name);
    field->Read(it.value(), level->fromObject(&object), context);
  }
}

json WriteObjectFields(const TypeInfo& type, const Object& object) {
  json out = json::object();
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const void* p = (*it)->fromConstObject(&object);
    for (const auto& f : (*it)->fields) f->Write(p, out[f->Name()]);
  }
  return out;
}

void ReadRecordFields(const TypeInfo& type, void* record, const json& v, ReadContext& c) {
  if (!v.is_object()) detail::WrongKind(v, ("an object (" + type.name + ")").c_str(), c);
  for (auto it = v.begin(); it != v.end(); ++it) {
    const FieldInfo* field = nullptr;
    for (const auto& f : type.fields)
      if (f->Name() == it.key()) field = f.get();
    ReadContext::Scope scope(c, it.key());
    if (!field) c.Fail("unknown field \"" + it.key() + "\" of " + type.name);
    field->Read(it.value(), record, c);
  }
}

json WriteRecordFields(const TypeInfo& type, const void* record) {
  json out = json::object();
  for (const auto& f : type.fields) f->Write(record, out[f->Name()]);
  return out;
}

}  // namespace engine
