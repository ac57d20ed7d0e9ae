#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
  Force,           // mass × distance / s², applied over the step
  Acceleration,    // distance / s², applied over the step, mass ignored
  Impulse,         // mass × distance / s, at once
  VelocityChange,  // distance / s, at once, mass ignored
};

// Bits of Rigidbody::Constraints(); axes are world axes.
enum RigidbodyConstraints : std::uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

// A simulated body: the colliders on its object and its children (down to the next body) form its
// shape. Dynamic bodies are moved by the solver; kinematic ones only by MovePosition/MoveRotation or
// their transform, and push dynamic bodies without being pushed. Moving a body's transform directly
// teleports it. The centre of mass is the centre of the body's collider when it has one solid
// collider, else the object's origin.
class Rigidbody final : public Component {
 public:
  float Mass() const { return mass; }
  void SetMass(float m);
  bool IsKinematic() const { return isKinematic; }
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity; }
  void SetUseGravity(bool use);
  float Drag() const { return drag; }
  void SetDrag(float d);
  float AngularDrag() const { return angularDrag; }
  void SetAngularDrag(float d);
  // Radians per second; 0 keeps contacts from ever turning the body.
  float MaxAngularVelocity() const { return maxAngularVelocity; }
  void SetMaxAngularVelocity(float w);
  std::uint32_t Constraints() const;
  void SetConstraints(std::uint32_t constraints);

  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 AngularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& w);
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  // The body's pose in the simulation.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  // Teleports the body (and its transform) at once; pending moves stay pending.
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  // Requests a pose for the end of the next step; the last request before a step wins. A dynamic
  // body moves there through the solver, so walls and other bodies still stop it, and the velocity
  // lent for the move is taken back afterwards; it turns at the start of the step. A kinematic body
  // is placed there and pushes what it meets.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& q);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsWorld;

  // Pushes the designer values into the simulation body, when there is one.
  void Changed();

  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezePositionX = false;
  bool freezePositionY = false;
  bool freezePositionZ = false;
  bool freezeRotationX = false;
  bool freezeRotationY = false;
  bool freezeRotationZ = false;
  float maxAngularVelocity = 7.0f;

  PhysicsWorld* world_ = nullptr;
  int record_ = -1;  // the world's simulation record; -1 while waiting for the next step
  int follow_ = -1;  // the world's watch on its transform
  bool registered_ = false;
  // Kept until the simulation body exists.
  glm::vec3 pendingVelocity_{0.0f};
  glm::vec3 pendingAngularVelocity_{0.0f};
};

}  // namespace engine
