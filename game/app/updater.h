#pragma once

#include <type_traits>

#include "engine/core/delegate.h"
#include "engine/core/event.h"
#include "game/app/fixed_updatable.h"
#include "game/app/late_updatable.h"
#include "game/app/updatable.h"
#include "game/util/singleton.h"

namespace game {

// The hub that objects register with for frame, physics-step and late-frame calls. A dispatch calls
// the lists as they stood when it began; its path allocates nothing (lists change on registration).
class Updater final : public Singleton<Updater>, public IUpdatable, public IFixedUpdatable, public ILateUpdatable {
 public:
  using Callback = engine::Delegate<void(float)>;

  engine::Event<float> OnUpdate;
  engine::Event<float> OnFixedUpdate;
  engine::Event<float> OnLateUpdate;

  // Adds one call per implemented interface; an object implementing none is accepted and ignored.
  // Registering twice makes it called twice.
  template <class T>
  void Register(T* obj) {
    if constexpr (std::is_polymorphic_v<T>) {
      if (auto* u = dynamic_cast<IUpdatable*>(obj)) OnUpdate.Add(Callback(u, &IUpdatable::CustomUpdate));
      if (auto* f = dynamic_cast<IFixedUpdatable*>(obj))
        OnFixedUpdate.Add(Callback(f, &IFixedUpdatable::CustomFixedUpdate));
      if (auto* l = dynamic_cast<ILateUpdatable*>(obj))
        OnLateUpdate.Add(Callback(l, &ILateUpdatable::CustomLateUpdate));
    }
  }

  // Removes one registration per implemented interface (the most recent); absent ones are ignored.
  template <class T>
  void Unregister(T* obj) {
    if constexpr (std::is_polymorphic_v<T>) {
      if (auto* u = dynamic_cast<IUpdatable*>(obj)) OnUpdate.Remove(Callback(u, &IUpdatable::CustomUpdate));
      if (auto* f = dynamic_cast<IFixedUpdatable*>(obj))
        OnFixedUpdate.Remove(Callback(f, &IFixedUpdatable::CustomFixedUpdate));
      if (auto* l = dynamic_cast<ILateUpdatable*>(obj))
        OnLateUpdate.Remove(Callback(l, &ILateUpdatable::CustomLateUpdate));
    }
  }

  void CustomUpdate(float deltaTime) override { OnUpdate.Raise(deltaTime); }
  void CustomFixedUpdate(float fixedDeltaTime) override { OnFixedUpdate.Raise(fixedDeltaTime); }
  void CustomLateUpdate(float deltaTime) override { OnLateUpdate.Raise(deltaTime); }
};

}  // namespace game
