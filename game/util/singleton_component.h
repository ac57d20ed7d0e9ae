#pragma once

#include "engine/core/component.h"
#include "game/util/singleton_registry.h"

namespace game {

class ISingletonComponent {
 public:
  virtual ~ISingletonComponent() = default;
  virtual bool IsSingletonObject() const = 0;
};

// A component that exists once per type, reached as T::Instance(). It registers itself on creation;
// a request before it exists creates one under "AutoSingletons" (with a warning), except after the
// last instance of the type was destroyed.
template <class T>
class SingletonComponent : public engine::Component, public ISingletonComponent {
 public:
  using Registry = InternalSingleton::SingletonRegistry<T>;

  static T* Instance() { return Registry::GetSingleton(true); }
  static T* InstanceIfExist() { return Registry::GetSingleton(false); }
  static bool HasFoundInstance() { return Registry::HasInstance(); }

  bool IsSingletonObject() const override { return true; }

  // Subclasses that add work on creation or destruction call these first.
  void Awake() override {
    if (IsSingletonObject()) Registry::InternalAwake(static_cast<T*>(this));
  }
  void OnDestroy() override {
    if (IsSingletonObject()) Registry::InternalDestroy();
  }
};

}  // namespace game
