#pragma once

// Describing a type's designer fields, next to its definition (in its .cpp):
//   void Player::Describe(engine::TypeBuilder<Player>& t) {
//     t.Base<Character>();
//     t.Field("directionArrow", &Player::directionArrow);
//     t.Field("speed", &Player::speed).Setter(&Player::SetSpeed).Range(0, 20, 0.1);
//   }
// and registering it in the subsystem's registration list: engine::TypeOf<Player>().

#include <fmt/format.h>

#include <functional>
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

namespace detail {

template <class M>
inline constexpr bool kRangeable = std::is_arithmetic_v<M> && !std::is_same_v<M, bool>;
template <int N, class F, glm::qualifier Q>
inline constexpr bool kRangeable<glm::vec<N, F, Q>> = std::is_arithmetic_v<F>;

// The components of a value that a range applies to.
template <class M>
void ForEachComponent(const M& v, const auto& f) {
  if constexpr (std::is_arithmetic_v<M>) {
    f(static_cast<double>(v));
  } else {
    for (int i = 0; i < M::length(); ++i) f(static_cast<double>(v[i]));
  }
}

std::string RangeText(const FieldRange& r);

}  // namespace detail

template <class Owner, class M>
class MemberField final : public FieldInfo {
 public:
  using Setter = std::function<void(Owner&, M)>;

  MemberField(std::string name, M Owner::*member) : FieldInfo(std::move(name)), member_(member) {}

  void Read(const json& value, void* owner, ReadContext& context) const override {
    Owner& o = *static_cast<Owner*>(owner);
    if constexpr (std::is_copy_constructible_v<M>) {
      if (setter_ || Range()) {
        M v = o.*member_;
        FieldTraits<M>::Read(value, v, context);
        CheckRange(v, context);
        Assign(o, std::move(v));
        return;
      }
    }
    FieldTraits<M>::Read(value, o.*member_, context);
  }
  void Write(const void* owner, json& out) const override {
    out = FieldTraits<M>::Write(static_cast<const Owner*>(owner)->*member_);
  }
  void WriteData(const void* owner, ordered_json& out) const override {
    out = ToDataJson(static_cast<const Owner*>(owner)->*member_);
  }
  void Copy(const void* source, void* destination) const override {
    Assign(*static_cast<Owner*>(destination), static_cast<const Owner*>(source)->*member_);
  }
  void Remap(void* owner, const RemapTable& table) const override {
    if constexpr (kMayHoldRefs<M>) FieldTraits<M>::Remap(static_cast<Owner*>(owner)->*member_, table);
  }

  void SetSetter(Setter setter) { setter_ = std::move(setter); }

 private:
  void Assign(Owner& o, M v) const {
    if (setter_) {
      setter_(o, std::move(v));
    } else {
      o.*member_ = std::move(v);
    }
  }
  void CheckRange(const M& v, ReadContext& context) const {
    if constexpr (detail::kRangeable<M>) {
      const FieldRange* r = Range();
      if (!r) return;
      detail::ForEachComponent(v, [&](double x) {
        if (x >= r->min && x <= r->max) return;
        std::string shown;
        if constexpr (std::is_arithmetic_v<M>) {
          shown = fmt::format("{}", v);  // 9999 and 0.3, as written
        } else {
          shown = FieldTraits<M>::Write(v).dump();
        }
        context.Fail("value " + shown + " is outside " + detail::RangeText(*r));
      });
    }
  }

  M Owner::*member_;
  Setter setter_;
};

// What Field returns: the binding, to add a setter and a range to.
//   t.Field("size", &BoxCollider::size).Setter(&BoxCollider::SetSize).Range(0, 1000, 0.01);
template <class T, class M>
class FieldBinding {
 public:
  explicit FieldBinding(MemberField<T, M>& field) : field_(field) {}

  // Every write of the field goes through `setter`: a member function of T (or of a base) taking
  // the value, or a callable (T&, value). It runs on prototypes and on copies before their
  // references are remapped, so it keeps to its own object (a clamp, a shape update).
  template <class F>
  requires std::is_invocable_v<F&, T&, M> FieldBinding& Setter(F setter) {
    static_assert(std::is_copy_constructible_v<M>, "a field with a setter is read into a copy first");
    field_.SetSetter([setter](T& owner, M value) { std::invoke(setter, owner, std::move(value)); });
    return *this;
  }

  // The values the field may hold (each component, for a vector); `step` is the developer menu's.
  FieldBinding& Range(double min, double max, double step = 0) {
    static_assert(detail::kRangeable<M>, "a range applies to numbers and vectors of numbers");
    field_.SetRange({min, max, step});
    return *this;
  }

 private:
  MemberField<T, M>& field_;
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

  // `member` may belong to T or to one of its bases. The binding takes an optional setter and range.
  template <class M, class C>
  FieldBinding<T, M> Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to T or a base of T");
    M T::*own = member;
    auto field = std::make_unique<MemberField<T, M>>(std::move(name), own);
    MemberField<T, M>& bound = *field;
    info_.fields.push_back(std::move(field));
    return FieldBinding<T, M>(bound);
  }

  // The type's data rules across fields: `rules(const T&)` returns what is broken, empty when
  // nothing is. Loading keeps the asset whatever they say (its users check); a live reload and a
  // value set for a run are refused when they break one.
  template <class F>
  requires std::is_invocable_r_v<std::vector<FieldProblem>, F&, const T&> TypeBuilder& Rules(F rules) {
    static_assert(std::is_base_of_v<Object, T>, "rules check objects (components and assets)");
    info_.rules = [rules](const Object& o) -> std::vector<FieldProblem> {
      return std::invoke(rules, static_cast<const T&>(o));
    };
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
