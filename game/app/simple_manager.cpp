/*
 * Joins a manager to the update hub and counts its registrations, so that destruction can take
 * back every one still outstanding.
 */
#include "game/app/simple_manager.h"

#include "game/app/updater.h"

namespace game {

bool SimpleManager::IsUpdatable() {
  return dynamic_cast<IUpdatable*>(this) || dynamic_cast<IFixedUpdatable*>(this) || dynamic_cast<ILateUpdatable*>(this);
}

void SimpleManager::Initialize() {
  if (!IsUpdatable()) return;
  Updater::Instance()->Register(this);
  ++registrations_;
}

void SimpleManager::Deinitialize() {
  if (registrations_ == 0) return;
  Updater::Instance()->Unregister(this);
  --registrations_;
}

// Each Initialize of an updatable manager adds a registration, so one Deinitialize may not be
// enough.
void SimpleManager::OnDestroy() {
  while (registrations_ > 0) Deinitialize();
}

void SimpleManager::Describe(engine::TypeBuilder<SimpleManager>&) {}

}  // namespace game
