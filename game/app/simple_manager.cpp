#include "game/app/simple_manager.h"

#include "game/app/updater.h"

namespace game {

bool SimpleManager::IsUpdatable() {
  return dynamic_cast<IUpdatable*>(this) || dynamic_cast<IFixedUpdatable*>(this) || dynamic_cast<ILateUpdatable*>(this);
}

void SimpleManager::Initialize() {
  if (!IsUpdatable()) return;
  Updater::Instance()->Register(this);
  registered_ = true;
}

void SimpleManager::Deinitialize() {
  if (!IsUpdatable() || !registered_) return;
  Updater::Instance()->Unregister(this);
  registered_ = false;
}

void SimpleManager::OnDestroy() { Deinitialize(); }

void SimpleManager::Describe(engine::TypeBuilder<SimpleManager>&) {}

}  // namespace game
