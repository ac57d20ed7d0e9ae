#pragma once

#include <memory>

#include "game/util/class_state.h"

namespace game {

// A plain object that exists once per type, made with its default constructor on first use.
template <class T>
class Singleton {
 public:
  static T* Instance() {
    std::unique_ptr<T>& holder = Holder();
    if (!holder) holder = std::make_unique<T>();
    return holder.get();
  }

 protected:
  Singleton() = default;

 private:
  static std::unique_ptr<T>& Holder() {
    static ClassValue<std::unique_ptr<T>> instance;
    return instance.Get();
  }
};

}  // namespace game
