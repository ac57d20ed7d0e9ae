#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/core/scene.h"

namespace engine {

class Collider;
class FrameLoop;
class Rigidbody;
enum class ForceMode;

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
};

// The rigid-body simulation of one scene (a scene service). Each step: the transforms that moved
// are pushed into the simulation, the simulation runs, the bodies' poses come back to their
// transforms, and the contacts and overlaps that began or ended are reported, in a fixed order,
// before the step returns. Colliders and bodies join when they are enabled (taking part from the
// next step) and leave at once when disabled, ending their contacts with exit reports.
class PhysicsWorld final : public SceneService {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The scene's world, made on first use. It only steps when attached to a frame loop (or when
  // Step is called).
  static PhysicsWorld& Of(Scene& scene);
  static PhysicsWorld* Find(const Scene& scene) { return scene.GetService<PhysicsWorld>(); }
  // The scene's world, stepped by the loop's physics step from now on. Attaching twice is harmless.
  static PhysicsWorld& Attach(Scene& scene, FrameLoop& loop);

  // One fixed step of `dt` seconds, reports included. Ignored when called from inside a step.
  void Step(float dt);

  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& g);

  // Layers (GameObject::Layer, 0..31) that never touch. Solid colliders of a body use the body
  // object's layer; triggers and static colliders their own object's.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // Contacts count from this surface distance down (metres); they end once it is exceeded.
  float ContactDistance() const;
  void SetContactDistance(float d);

  // Nearest hit along the ray within maxDistance, among colliders of `layerMask`'s layers.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
               std::uint32_t layerMask = ~0u, bool hitTriggers = false);

  // Makes room for `bodies` more bodies and `colliders` more colliders than are enabled now, and
  // for their contacts: a scene that enables and disables things as it runs (pooled objects) then
  // allocates nothing while it stays within that.
  void Reserve(int bodies, int colliders);

  // Diagnostics.
  int BodyCount() const;
  int ColliderCount() const;
  int TouchingPairCount() const;
  std::int64_t StepCount() const;

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Impl;

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodyChanged(Rigidbody& rb);

  // Body access for Rigidbody; false when the body has no simulation object yet.
  bool BodyVelocity(const Rigidbody& rb, glm::vec3& v, glm::vec3& w) const;
  void SetBodyVelocity(Rigidbody& rb, const glm::vec3* v, const glm::vec3* w);
  void AddBodyForce(Rigidbody& rb, const glm::vec3& f, ForceMode mode, bool torque);
  bool BodyPose(const Rigidbody& rb, glm::vec3& p, glm::quat& q) const;
  void TeleportBody(Rigidbody& rb, const glm::vec3* p, const glm::quat* q);
  void MoveBody(Rigidbody& rb, const glm::vec3* p, const glm::quat* q);
  bool BodySleeping(const Rigidbody& rb) const;
  void SetBodySleeping(Rigidbody& rb, bool sleeping);

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
