/*
 * Looks up type metadata and patches references for cloning. A type's fields and rules are
 * gathered by following the base pointers up to the root type. The registry owns each TypeInfo it
 * keeps and indexes it by name and by C++ type, while the remap table leads from an original's
 * anchor to its copy.
 */
#include "engine/core/type_info.h"

#include <algorithm>

#include "engine/core/object.h"

namespace engine {

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain runs from derived to base, so it is read backwards: for C derived from B derived
  // from A, A's fields come first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out.push_back(f.get());
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  // Starts at the most derived type, so its field hides a base field of the same name.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f->Name() == fieldName) return f.get();
  return nullptr;
}

std::vector<FieldProblem> TypeInfo::BrokenRules(const Object& object) const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<FieldProblem> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // Calling an empty std::function would throw.
    if (!(*it)->rules) continue;
    std::vector<FieldProblem> own = (*it)->rules(object);
    out.insert(out.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  return out;
}

TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  // On a repeat the new info is freed on return, so callers must use the returned pointer.
  if (auto it = byType_.find(info->type); it != byType_.end()) return it->second;
  const TypeInfo* p = info.get();
  byName_.emplace(p->name, p);
  byType_.emplace(p->type, p);
  // Growing the vector moves only the owning pointers, so the addresses in both maps stay valid.
  types_.push_back(std::move(info));
  return p;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

// The key is the address that Ref::AnchorIdentity returns, so references can be matched without
// touching the object.
void RemapTable::Add(const Object* from, Object* to) { map_[from->GetAnchor().get()] = to; }

Object* RemapTable::Find(const void* anchorIdentity) const {
  auto it = map_.find(anchorIdentity);
  return it == map_.end() ? nullptr : it->second;
}

}  // namespace engine
