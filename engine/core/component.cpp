/*
 * Connects a component to the scene its GameObject is in, which delivers enable changes and runs
 * routines. Without an object or scene, lookups give nullptr and stopping routines does nothing.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

Component::~Component() = default;

Transform* Component::GetTransform() const { return gameObject_ ? gameObject_->GetTransform() : nullptr; }

Scene* Component::GetScene() const { return gameObject_ ? gameObject_->GetScene() : nullptr; }

bool Component::IsDestroyPending() const {
  return Object::IsDestroyPending() || (gameObject_ && gameObject_->IsDestroyPending());
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy() && !destroyed_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene* scene = GetScene();
  // The flag is already stored, so a change made while inactive still counts in IsActiveAndEnabled
  // later.
  if (!scene || !awoken_ || destroyed_ || !gameObject_->ActiveInHierarchy()) return;
  // enableDelivered_ keeps the calls paired: a component is not enabled twice, nor disabled
  // without having been enabled.
  if (enabled && !enableDelivered_) {
    scene->EnableComponent(this);
  } else if (!enabled && enableDelivered_) {
    scene->DisableComponent(this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Scene* scene = GetScene();
  // A non-null scene implies a non-null gameObject_, so the order of these tests matters.
  if (!scene || !gameObject_->ActiveInHierarchy() || destroyed_) {
    Log::Error("StartRoutine: '" + Name() + "' is not active in a scene; the routine does not run", this);
    // The empty handle tells the caller that nothing was started.
    return {};
  }
  return scene->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Scene* scene = GetScene()) scene->Routines().Stop(handle);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  Scene* scene = GetScene();
  return scene && scene->Routines().IsRunning(handle);
}

void Component::StopAllRoutines() {
  if (Scene* scene = GetScene()) scene->Routines().StopAll(this);
}

}  // namespace engine
