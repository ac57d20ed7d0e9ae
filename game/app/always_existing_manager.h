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
  // Subclasses that override these call the base first.
  void Initialize() override {
    Updater::Instance()->Register(this);
    registered_ = true;
  }
  void Deinitialize() override {
    if (registered_) Updater::Instance()->Unregister(this);
    registered_ = false;
  }

  // A destroyed manager must not stay in the update hub.
  void OnDestroy() override {
    Deinitialize();
    SingletonComponent<T>::OnDestroy();
  }

 private:
  bool registered_ = false;
};

}  // namespace game
