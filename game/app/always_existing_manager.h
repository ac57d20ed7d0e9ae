#pragma once

#include "game/app/deinitializable.h"
#include "game/app/initializable.h"
#include "game/app/updater.h"
#include "game/util/singleton_component.h"

namespace game {

// A manager that lives for the whole run: created at start-up by ApplicationManager from its
// template, then initialised, which registers it with the update hub.
template <class T>
class AlwaysExistingManager : public SingletonComponent<T>, public IInitializable, public IDeinitializable {
 public:
  // Subclasses that override these call the base first. Each call adds or removes one
  // registration, as the hub counts them.
  void Initialize() override {
    Updater::Instance()->Register(this);
    ++registrations_;
  }
  void Deinitialize() override {
    if (registrations_ == 0) return;
    Updater::Instance()->Unregister(this);
    --registrations_;
  }

  // A destroyed manager must not stay in the update hub.
  void OnDestroy() override {
    while (registrations_ > 0) Deinitialize();
    SingletonComponent<T>::OnDestroy();
  }

 private:
  int registrations_ = 0;
};

}  // namespace game
