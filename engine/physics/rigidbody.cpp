/*
 * Forwards a rigid body's settings, velocities, forces and poses to the PhysicsWorld of its scene.
 * OnEnable finds that world and joins it, and OnDisable leaves it. In between, calls that act on
 * the simulation first test world_ and registered_. Without both, velocities gather in the pending
 * fields, positions and rotations go straight to the transform, and move, sleep and torque
 * requests are dropped. Designer values always land in their own fields first, then Changed()
 * passes them on.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/serialize/type_builder.h"

namespace engine {

// Before registration this does nothing, and the new value simply waits in its field.
void Rigidbody::Changed() {
  if (world_ && registered_) world_->BodyChanged(*this);
}

void Rigidbody::SetMass(float m) {
  // The floor keeps mass above zero, which the division in AddForce relies on: SetMass(0) stores
  // 0.0001.
  mass = std::max(m, 1e-4f);
  Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Setting the same value again returns here, so the world isn't told of a change that didn't
  // happen.
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  Changed();
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity == use) return;
  useGravity = use;
  Changed();
}

void Rigidbody::SetDrag(float d) {
  drag = std::max(d, 0.0f);
  Changed();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag = std::max(d, 0.0f);
  Changed();
}

void Rigidbody::SetMaxAngularVelocity(float w) {
  maxAngularVelocity = std::max(w, 0.0f);
  Changed();
}

// Packs the six flags into one mask: freezePositionY and freezeRotationX give 4 | 16 = 20.
std::uint32_t Rigidbody::Constraints() const {
  std::uint32_t c = kFreezeNone;
  if (freezePositionX) c |= kFreezePositionX;
  if (freezePositionY) c |= kFreezePositionY;
  if (freezePositionZ) c |= kFreezePositionZ;
  if (freezeRotationX) c |= kFreezeRotationX;
  if (freezeRotationY) c |= kFreezeRotationY;
  if (freezeRotationZ) c |= kFreezeRotationZ;
  return c;
}

// Replaces the whole set: passing 20 freezes position Y and rotation X and releases the other four
// axes. Other bits are ignored, and the world is told once, after all six flags are written.
void Rigidbody::SetConstraints(std::uint32_t c) {
  freezePositionX = (c & kFreezePositionX) != 0;
  freezePositionY = (c & kFreezePositionY) != 0;
  freezePositionZ = (c & kFreezePositionZ) != 0;
  freezeRotationX = (c & kFreezeRotationX) != 0;
  freezeRotationY = (c & kFreezeRotationY) != 0;
  freezeRotationZ = (c & kFreezeRotationZ) != 0;
  Changed();
}

glm::vec3 Rigidbody::Velocity() const {
  // Both stay uninitialised unless BodyVelocity returns true, so neither may be read on the
  // fallback path.
  glm::vec3 v, w;
  if (world_ && world_->BodyVelocity(*this, v, w)) return v;
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (world_ && registered_) {
    // The null pointer marks the angular part as not being set.
    world_->SetBodyVelocity(*this, &v, nullptr);
  } else {
    pendingVelocity_ = v;
  }
}

glm::vec3 Rigidbody::AngularVelocity() const {
  glm::vec3 v, w;
  if (world_ && world_->BodyVelocity(*this, v, w)) return w;
  return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (world_ && registered_) {
    world_->SetBodyVelocity(*this, nullptr, &w);
  } else {
    pendingAngularVelocity_ = w;
  }
}

// Before registration only the instant modes count, added to the pending velocity: an impulse of
// 10 on a mass of 2 adds 5. Force and Acceleration act over a step, so they leave nothing behind
// here.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (world_ && registered_) {
    world_->AddBodyForce(*this, force, mode, false);
  } else if (mode == ForceMode::VelocityChange) {
    pendingVelocity_ += force;
  } else if (mode == ForceMode::Impulse) {
    pendingVelocity_ += force / mass;
  }
}

// Unlike AddForce, this keeps nothing before registration, whatever the mode.
void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (world_ && registered_) world_->AddBodyForce(*this, torque, mode, true);
}

glm::vec3 Rigidbody::Position() const {
  glm::vec3 p;
  glm::quat q;
  // A body without a simulation object yet reports its transform's pose instead.
  if (world_ && world_->BodyPose(*this, p, q)) return p;
  return GetTransform()->Position();
}

glm::quat Rigidbody::Rotation() const {
  glm::vec3 p;
  glm::quat q;
  if (world_ && world_->BodyPose(*this, p, q)) return q;
  return GetTransform()->Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& p) {
  if (world_ && registered_) {
    world_->TeleportBody(*this, &p, nullptr);
  } else {
    GetTransform()->SetPosition(p);
  }
}

void Rigidbody::SetRotation(const glm::quat& q) {
  if (world_ && registered_) {
    world_->TeleportBody(*this, nullptr, &q);
  } else {
    GetTransform()->SetRotation(q);
  }
}

// Position and rotation are requested separately, so a MoveRotation before the same step adds to
// this request.
void Rigidbody::MovePosition(const glm::vec3& p) {
  if (world_ && registered_) world_->MoveBody(*this, &p, nullptr);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (world_ && registered_) world_->MoveBody(*this, nullptr, &q);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->BodySleeping(*this); }

void Rigidbody::Sleep() {
  if (world_ && registered_) world_->SetBodySleeping(*this, true);
}

void Rigidbody::WakeUp() {
  if (world_ && registered_) world_->SetBodySleeping(*this, false);
}

void Rigidbody::OnEnable() {
  Scene* scene = GetScene();
  // With no scene, world_ stays null and the body keeps working from its own fields and transform.
  if (!scene) return;
  world_ = &PhysicsWorld::Of(*scene);
  world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
  // The body must leave while world_ still points at its world; clearing it afterwards sends later
  // calls down the fallback paths.
  if (world_) world_->RemoveBody(*this);
  world_ = nullptr;
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  // The lower bound matches the floor in SetMass. Going through the setters gives edited values
  // the same clamping and the same notice to the world as calls from code.
  t.Field("mass", &Rigidbody::mass).Setter(&Rigidbody::SetMass).Range(1e-4, 1e6, 0.1);
  t.Field("drag", &Rigidbody::drag).Setter(&Rigidbody::SetDrag).Range(0, 1000, 0.1);
  t.Field("angularDrag", &Rigidbody::angularDrag).Setter(&Rigidbody::SetAngularDrag).Range(0, 1000, 0.1);
  t.Field("useGravity", &Rigidbody::useGravity).Setter(&Rigidbody::SetUseGravity);
  t.Field("isKinematic", &Rigidbody::isKinematic).Setter(&Rigidbody::SetIsKinematic);
  // The world reads the freeze flags when the body changes.
  const auto freeze = [](bool Rigidbody::*flag) {
    // Captures the member pointer by value, because the setter runs long after the call that made
    // it has returned.
    return [flag](Rigidbody& body, bool on) {
      body.*flag = on;
      body.Changed();
    };
  };
  t.Field("freezePositionX", &Rigidbody::freezePositionX).Setter(freeze(&Rigidbody::freezePositionX));
  t.Field("freezePositionY", &Rigidbody::freezePositionY).Setter(freeze(&Rigidbody::freezePositionY));
  t.Field("freezePositionZ", &Rigidbody::freezePositionZ).Setter(freeze(&Rigidbody::freezePositionZ));
  t.Field("freezeRotationX", &Rigidbody::freezeRotationX).Setter(freeze(&Rigidbody::freezeRotationX));
  t.Field("freezeRotationY", &Rigidbody::freezeRotationY).Setter(freeze(&Rigidbody::freezeRotationY));
  t.Field("freezeRotationZ", &Rigidbody::freezeRotationZ).Setter(freeze(&Rigidbody::freezeRotationZ));
  t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Setter(&Rigidbody::SetMaxAngularVelocity)
      .Range(0, 1e4, 1);
}

}  // namespace engine
