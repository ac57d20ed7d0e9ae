#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/type_name.h"

namespace engine {

template <class Sig>
class Delegate;

// A comparable callable. Two delegates bound to the same member function of the same object are
// equal, so they can be found and removed again; a lambda compares by the owner and key given to it.
// A delegate bound to an engine Object (as object or as lambda owner) does nothing once that object
// has been destroyed, so a subscriber that forgot to unsubscribe is skipped, not called in freed memory.
template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // Member function, bound at run time: Delegate(this, &Foo::Bar).
  template <class C, class M>
  requires std::is_member_function_pointer_v<M> Delegate(C* object, M method) : kind_(Kind::Member), target_(object) {
    static_assert(sizeof(M) <= sizeof(method_), "member pointer too large");
    std::memcpy(method_, &method, sizeof(M));
    thunk_ = &InvokeMember<C, M>;
    describe_ = &DescribeMember<C>;
    Watch(object);
  }

  // Member function, bound at compile time: Delegate<void()>::Bind<&Foo::Bar>(this).
  template <auto Method, class C>
  static Delegate Bind(C* object) {
    Delegate d;
    d.kind_ = Kind::Member;
    d.target_ = object;
    d.thunk_ = &InvokeBound<Method, C>;
    d.describe_ = &DescribeBound<Method>;
    d.Watch(object);
    return d;
  }

  // Free function.
  template <auto Fn>
  static Delegate Bind() {
    Delegate d;
    d.kind_ = Kind::Member;
    d.thunk_ = &InvokeFree<Fn>;
    d.describe_ = &DescribeBound<Fn>;
    return d;
  }

  // Any callable with an explicit identity: equal to another lambda delegate of the same owner and key.
  template <class O, class F>
  requires std::is_invocable_r_v<R, F&, Args...>
  static Delegate Lambda(const O* owner, std::uintptr_t key, F&& f) {
    Delegate d;
    d.kind_ = Kind::Keyed;
    d.target_ = owner;
    d.Watch(owner);
    d.key_ = key;
    auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
    d.callable_ = holder;
    d.thunk_ = &InvokeCallable<std::decay_t<F>>;
    d.describe_ = &DescribeLambda;
    return d;
  }

  // Any callable; its identity is this delegate (and its copies) only.
  template <class F>
  requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate> &&
           !std::is_pointer_v<std::decay_t<F>>) Delegate(F&& f) {
    auto holder = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
    kind_ = Kind::Keyed;
    target_ = holder.get();
    key_ = reinterpret_cast<std::uintptr_t>(holder.get());
    callable_ = holder;
    thunk_ = &InvokeCallable<std::decay_t<F>>;
    describe_ = &DescribeLambda;
  }

  R operator()(Args... args) const {
    if (!thunk_ || TargetDestroyed()) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return thunk_(*this, std::forward<Args>(args)...);
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  // Bound to an engine object that no longer exists: calling does nothing.
  bool TargetDestroyed() const { return anchor_ && !anchor_->object; }
  // The object a member delegate is bound to, or the owner of a keyed lambda.
  const void* Target() const { return target_; }
  // Printable description, e.g. "Game::Level::Finish".
  std::string ToString() const { return describe_ ? describe_() : std::string("null"); }

  friend bool operator==(const Delegate& a, const Delegate& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
      case Kind::None:
        return true;
      case Kind::Member:
        return a.target_ == b.target_ && a.thunk_ == b.thunk_ &&
               std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
      case Kind::Keyed:
        return a.target_ == b.target_ && a.key_ == b.key_;
    }
    return false;
  }

 private:
  enum class Kind : std::uint8_t { None, Member, Keyed };
  using Thunk = R (*)(const Delegate&, Args...);

  template <class C>
  void Watch(const C* object) {
    if constexpr (std::is_base_of_v<Object, C>) {
      if (object) anchor_ = static_cast<const Object*>(object)->GetAnchor();
    } else if constexpr (std::is_polymorphic_v<C>) {
      // An interface that an engine object implements.
      if (const auto* o = dynamic_cast<const Object*>(object)) anchor_ = o->GetAnchor();
    }
  }
  template <class C, class M>
  static R InvokeMember(const Delegate& d, Args... args) {
    M m;
    std::memcpy(&m, d.method_, sizeof(M));
    return (static_cast<C*>(const_cast<void*>(d.target_))->*m)(std::forward<Args>(args)...);
  }
  template <auto Method, class C>
  static R InvokeBound(const Delegate& d, Args... args) {
    return (static_cast<C*>(const_cast<void*>(d.target_))->*Method)(std::forward<Args>(args)...);
  }
  template <auto Fn>
  static R InvokeFree(const Delegate&, Args... args) {
    return Fn(std::forward<Args>(args)...);
  }
  template <class F>
  static R InvokeCallable(const Delegate& d, Args... args) {
    return (*static_cast<F*>(d.callable_.get()))(std::forward<Args>(args)...);
  }
  template <class C>
  static std::string DescribeMember() {
    return std::string(TypeName<C>()) + "::<member>";
  }
  template <auto Fn>
  static std::string DescribeBound() {
    return std::string(ValueName<Fn>());
  }
  static std::string DescribeLambda() { return "<lambda>"; }

  Kind kind_ = Kind::None;
  const void* target_ = nullptr;
  Thunk thunk_ = nullptr;
  std::string (*describe_)() = nullptr;
  std::uintptr_t key_ = 0;
  alignas(void*) unsigned char method_[16] = {};
  std::shared_ptr<void> callable_;
  std::shared_ptr<detail::Anchor> anchor_;  // the engine object bound to, if any
};

}  // namespace engine
