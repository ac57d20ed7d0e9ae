#pragma once

// Describing a type's designer fields, next to its definition (in its .cpp):
//   void Player::Describe(engine::TypeBuilder<Player>& t) {
//     t.Base<Character>();
//     t.Field("directionArrow", &Player::directionArrow);
//   }
// and registering it in the subsystem's registration list: engine::TypeOf<Player>().

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/core/type_name.h"
#include "engine/serialize/data_json.h"
#include "engine/serialize/field_traits.h"

namespace engine {

template <class Owner, class M>
class MemberField final : public FieldInfo {
 public:
  MemberField(std::string name, M Owner::*member) : FieldInfo(std::move(name)), member_(member) {}

  void Read(const json& value, void* owner, ReadContext& context) const override {
    FieldTraits<M>::Read(value, static_cast<Owner*>(owner)->*member_, context);
  }
  void Write(const void* owner, json& out) const override {
    out = FieldTraits<M>::Write(static_cast<const Owner*>(owner)->*member_);
  }
  void WriteData(const void* owner, ordered_json& out) const override {
    out = ToDataJson(static_cast<const Owner*>(owner)->*member_);
  }
  void Copy(const void* source, void* destination) const override {
    static_cast<Owner*>(destination)->*member_ = static_cast<const Owner*>(source)->*member_;
  }
  void Remap(void* owner, const RemapTable& table) const override {
    if constexpr (kMayHoldRefs<M>) FieldTraits<M>::Remap(static_cast<Owner*>(owner)->*member_, table);
  }

 private:
  M Owner::*member_;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Inherits the fields of a described base type.
  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
    info_.base = &TypeOf<B>();
    return *this;
  }

  // `member` may belong to T or to one of its bases.
  template <class M, class C>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to T or a base of T");
    M T::*own = member;
    info_.fields.push_back(std::make_unique<MemberField<T, M>>(std::move(name), own));
    return *this;
  }

  TypeInfo& Info() { return info_; }

 private:
  TypeInfo& info_;
};

namespace detail {

template <class T>
const TypeInfo* BuildType() {
  static_assert(
      Describable<T> || !requires { &T::Describe; },
      "this type inherits Describe: declare its own (at least `t.Base<Parent>()`)");
  auto info = std::make_unique<TypeInfo>();
  info->name = std::string(SimpleTypeName<T>());
  info->type = std::type_index(typeid(T));
  if constexpr (std::is_base_of_v<Component, T>) {
    info->kind = TypeInfo::Kind::Component;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info->addComponent = [](GameObject& g) -> Component* { return g.AddComponent<T>(); };
    }
  } else if constexpr (std::is_base_of_v<Object, T>) {
    info->kind = TypeInfo::Kind::Asset;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      info->createAsset = []() -> std::shared_ptr<Object> { return std::make_shared<T>(); };
    }
  } else {
    info->kind = TypeInfo::Kind::Record;
  }
  if constexpr (std::is_base_of_v<Object, T>) {
    info->fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
    info->fromConstObject = [](const Object* o) -> const void* { return static_cast<const T*>(o); };
  }
  TypeBuilder<T> builder(*info);
  if constexpr (Describable<T>) T::Describe(builder);
  TypeRegistry& registry = TypeRegistry::Instance();
  const TypeInfo* existing = registry.Find(info->name);
  if (existing && existing->type != info->type)
    Log::Error("type name \"" + info->name + "\" is registered twice; the later one is found by type only");
  return registry.Add(std::move(info));
}

}  // namespace detail

// The metadata of T, built (and registered) on first use.
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo* info = detail::BuildType<T>();
  return *info;
}

}  // namespace engine
