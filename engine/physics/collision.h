#pragma once

#include <array>
#include <cstddef>
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact, seen from the receiving side.
struct ContactPoint {
  glm::vec3 point{0.0f};   // world space, between the two surfaces
  glm::vec3 normal{0.0f};  // unit, from the other collider toward this one
  float separation = 0;    // negative while the surfaces overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Exit receive: the other side of a contact between two colliders. Valid for
// the duration of the call only.
struct Collision {
  static constexpr std::size_t kMaxContacts = 4;

  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the body the other collider moves with, or null when static
  GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
  Transform* transform = nullptr;    // of gameObject
  Collider* thisCollider = nullptr;  // the receiving side's collider of this pair

  // Filled on enter (after the step that found the contact); an exit carries no points.
  glm::vec3 relativeVelocity{0.0f};  // this side's velocity minus the other's, after the step
  glm::vec3 impulse{0.0f};           // total impulse the solver applied to this side in the step
  std::array<ContactPoint, kMaxContacts> contacts{};
  std::size_t contactCount = 0;

  std::size_t ContactCount() const { return contactCount; }
  const ContactPoint& GetContact(std::size_t i) const { return contacts[i]; }
};

}  // namespace engine
