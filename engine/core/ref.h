#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

// Weak reference to an Object (or to an interface an Object implements). Reads as null once the
// object has been destroyed, so "absent when destroyed" is one call: `if (ref)` or `ref.Get()`.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.Get()); }

  void Reset(T* p = nullptr) {
    if (p == nullptr) {
      anchor_.reset();
      ptr_ = nullptr;
      return;
    }
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>) {
      o = static_cast<const Object*>(p);
    } else {
      o = dynamic_cast<const Object*>(p);
    }
    anchor_ = o ? o->GetAnchor() : nullptr;
    ptr_ = o ? p : nullptr;
  }

  T* Get() const { return (anchor_ && anchor_->object) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // The object this reference was made from, alive or not; used to remap references on cloning.
  const detail::Anchor* AnchorIdentity() const { return anchor_.get(); }
  bool IsSet() const { return anchor_ != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
  T* ptr_ = nullptr;
};

// Null when the object is gone or pending destruction.
template <class T>
bool IsAlive(const Ref<T>& r) {
  T* p = r.Get();
  if (!p) return false;
  if constexpr (std::is_base_of_v<Object, T>) {
    return !p->IsDestroyPending();
  } else {
    auto* o = dynamic_cast<const Object*>(p);
    return o && !o->IsDestroyPending();
  }
}

}  // namespace engine
