/*
 * Calls TypeOf for Collider, its three shapes and Rigidbody in turn, dropping the results: what
 * counts is the registration the calls set off.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void RegisterPhysicsTypes() {
  TypeOf<Collider>();
  TypeOf<BoxCollider>();
  TypeOf<SphereCollider>();
  TypeOf<CapsuleCollider>();
  TypeOf<Rigidbody>();
}

}  // namespace engine
