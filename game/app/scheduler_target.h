#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace game {

// The owner of a scheduled task: a key compared by identity. When the owner is an engine object,
// the task also knows when it has been destroyed.
class SchedulerTarget {
 public:
  SchedulerTarget() = default;
  SchedulerTarget(std::nullptr_t) {}
  template <class T>
  SchedulerTarget(const T* owner) {
    if (!owner) return;
    if constexpr (std::is_polymorphic_v<T>) {
      identity_ = dynamic_cast<const void*>(owner);
      if (const auto* o = dynamic_cast<const engine::Object*>(owner)) object_.Reset(const_cast<engine::Object*>(o));
    } else {
      identity_ = owner;
    }
  }

  bool IsNull() const { return identity_ == nullptr; }
  // An engine object that has been destroyed (or is about to be at the end of this frame).
  bool IsGone() const { return object_.IsSet() && !engine::IsAlive(object_); }
  const void* Identity() const { return identity_; }
  // The engine object it names while that object lives; none for a plain key.
  engine::Object* Object() const { return object_.Get(); }

  friend bool operator==(const SchedulerTarget& a, const SchedulerTarget& b) { return a.identity_ == b.identity_; }

 private:
  const void* identity_ = nullptr;
  engine::Ref<engine::Object> object_;
};

}  // namespace game
