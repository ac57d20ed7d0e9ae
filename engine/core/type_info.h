#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class Component;
class GameObject;
class ReadContext;
class RemapTable;

// The values a numeric field (or each component of a vector field) may hold: the reader refuses
// others, and the developer menu's tuning row runs from min to max in steps of `step` (0: free).
struct FieldRange {
  double min = 0;
  double max = 0;
  double step = 0;
};

// One designer-data field of a registered type. Implementations live with the JSON traits; the
// core uses the copy and remap operations for cloning. A field bound with a setter is written
// through it by the reader, by clones and by the developer menu alike, so its checks and side
// effects always hold.
class FieldInfo {
 public:
  explicit FieldInfo(std::string name) : name_(std::move(name)) {}
  virtual ~FieldInfo() = default;
  const std::string& Name() const { return name_; }
  const FieldRange* Range() const { return hasRange_ ? &range_ : nullptr; }
  void SetRange(const FieldRange& range) {
    range_ = range;
    hasRange_ = true;
  }

  // `owner` points at an instance of the type that declared the field. A value outside the range
  // is a ContentError.
  virtual void Read(const nlohmann::json& value, void* owner, ReadContext& context) const = 0;
  virtual void Write(const void* owner, nlohmann::json& out) const = 0;
  // The plain-data form of stored records: enums as integers, records in declaration order.
  virtual void WriteData(const void* owner, nlohmann::ordered_json& out) const = 0;
  virtual void Copy(const void* source, void* destination) const = 0;
  virtual void Remap(void* owner, const RemapTable& table) const = 0;

 private:
  std::string name_;
  FieldRange range_;
  bool hasRange_ = false;
};

// One broken data rule of an object: the field it is about and what is wrong.
struct FieldProblem {
  std::string field;
  std::string message;
};

// Metadata of a component, asset or plain record type: its fields, its base, how to make one.
struct TypeInfo {
  enum class Kind { Component, Asset, Record };

  std::string name;
  std::type_index type = typeid(void);
  Kind kind = Kind::Record;
  const TypeInfo* base = nullptr;
  std::vector<std::unique_ptr<FieldInfo>> fields;  // own fields, in declaration order
  Component* (*addComponent)(GameObject&) = nullptr;
  std::shared_ptr<Object> (*createAsset)() = nullptr;
  void* (*fromObject)(Object*) = nullptr;  // Object* to a pointer of this type
  const void* (*fromConstObject)(const Object*) = nullptr;
  // Rules across fields that a range cannot say (a minimum below its maximum); empty when kept.
  std::function<std::vector<FieldProblem>(const Object&)> rules;

  bool IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == other) return true;
    return false;
  }
  // Own and inherited fields, base first.
  std::vector<const FieldInfo*> AllFields() const;
  const FieldInfo* FindField(std::string_view fieldName) const;
  // The broken rules of `object` (of this type), its bases' first.
  std::vector<FieldProblem> BrokenRules(const Object& object) const;
};

// Maps type names and C++ types to their metadata. Types join it through the registration list
// of their subsystem.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();

  // Takes ownership; a second registration of the same C++ type returns the first.
  const TypeInfo* Add(std::unique_ptr<TypeInfo> info);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> All() const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, const TypeInfo*> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

// Old object -> its copy, for patching references inside a cloned tree.
class RemapTable {
 public:
  void Add(const Object* from, Object* to);
  // The copy of the object that `anchorIdentity` belonged to, or nullptr when it was not cloned.
  Object* Find(const void* anchorIdentity) const;

 private:
  std::unordered_map<const void*, Object*> map_;
};

}  // namespace engine
