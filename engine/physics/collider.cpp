/*
 * Ties a collider to its scene's physics world: OnEnable registers it, OnDisable takes it out, and
 * in between the setters pass changes on through ShapeChanged.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void Collider::SetIsTrigger(bool trigger) {
  // Setting the value it already has must not trigger a shape update.
  if (isTrigger == trigger) return;
  isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& c) {
  center = c;
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  friction = f < 0 ? 0 : f;
  ShapeChanged();
}

void Collider::SetBounciness(float b) {
  bounciness = b < 0 ? 0 : (b > 1 ? 1 : b);
  ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
  // The climb starts at the collider's own object. A disabled body is passed over, so an enabled
  // one further up can still claim the collider.
  for (const GameObject* g = GetGameObject(); g; g = g->Parent()) {
    Rigidbody* rb = g->GetComponent<Rigidbody>();
    if (rb && rb->IsActiveAndEnabled()) return rb;
  }
  return nullptr;
}

void Collider::ShapeChanged() {
  // Without a world and a slot there is nobody to tell; the new value is just stored.
  if (world_ && slot_ >= 0) world_->ColliderChanged(*this);
}

void Collider::OnEnable() {
  Scene* scene = GetScene();
  if (!scene) return;
  world_ = &PhysicsWorld::Of(*scene);
  world_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
  world_ = nullptr;
}

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger).Setter(&Collider::SetIsTrigger);
  t.Field("center", &Collider::center).Setter(&Collider::SetCenter);
  t.Field("friction", &Collider::friction).Setter(&Collider::SetFriction).Range(0, 10, 0.05);
  t.Field("bounciness", &Collider::bounciness).Setter(&Collider::SetBounciness).Range(0, 1, 0.05);
}

}  // namespace engine
