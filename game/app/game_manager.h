#pragma once

#include <map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/app/always_existing_manager.h"
#include "game/app/simple_manager.h"
#include "game/app/simple_manager_type.h"
#include "game/util/class_state.h"

namespace game {

// Owns the touch lock (on while any screen or popup animates) and creates simple managers on first
// request. (Showing the start screen once the application has started is the start-up's part.)
class GameManager final : public AlwaysExistingManager<GameManager> {
 public:
  // Raised with the new value whenever the lock state changes.
  static ClassEvent<bool> OnTouchLockChanged;

  // An owner counts once however often it locks; the lock is on while any owner holds it.
  void LockTouches(const engine::Object* target);
  void UnlockTouches(const engine::Object* target);
  void ForceUnlockTouches();
  bool IsTouchLocked() const { return isTouchLocked; }

  // The simple manager of `type`, created from its template on first request; none when there is
  // no template or it is not a T.
  template <class T>
  T* GetSimpleManager(SimpleManagerType type) {
    return dynamic_cast<T*>(GetSimpleManager(type));
  }
  SimpleManager* GetSimpleManager(SimpleManagerType type);

  static void Describe(engine::TypeBuilder<GameManager>&) {}

 private:
  void SetLocked(bool locked);

  std::vector<engine::Ref<engine::Object>> lockTouchObjects;
  std::map<SimpleManagerType, engine::Ref<SimpleManager>> managersCache;
  bool isTouchLocked = false;
};

}  // namespace game
