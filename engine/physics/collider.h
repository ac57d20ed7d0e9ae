#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

// The solid a collider stands for, in the collider object's local space before its scale.
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 size{1.0f};  // box: full extents
  float radius = 0.5f;   // sphere, capsule
  float height = 2.0f;   // capsule: end to end, caps included
  int direction = 1;     // capsule axis: 0 x, 1 y, 2 z
};

// Base of the box, sphere and capsule colliders. A collider moves with the nearest enabled
// Rigidbody on its object or an ancestor (and is then part of that body's compound shape), or is
// static without one. A trigger reports overlaps (OnTriggerEnter/Exit) and never pushes.
// Contacts and overlaps are reported to the components of the collider's object and of its body's
// object. Shape, centre and trigger changes take effect at the next physics step.
class Collider : public Component {
 public:
  bool IsTrigger() const { return isTrigger; }
  void SetIsTrigger(bool trigger);
  glm::vec3 Center() const { return center; }
  void SetCenter(const glm::vec3& c);
  // Combined per contact as the product of both sides' values.
  float Friction() const { return friction; }
  void SetFriction(float f);
  float Bounciness() const { return bounciness; }
  void SetBounciness(float b);

  // The body this collider moves with, or null for a static collider.
  Rigidbody* AttachedRigidbody() const;

  virtual ColliderGeometry Geometry() const = 0;

  void OnEnable() final;
  void OnDisable() final;

  static void Describe(TypeBuilder<Collider>& t);

 protected:
  // Derived setters call this after changing the shape.
  void ShapeChanged();

  bool isTrigger = false;
  glm::vec3 center{0.0f};
  float friction = 0.6f;
  float bounciness = 0.0f;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  int slot_ = -1;
};

}  // namespace engine
