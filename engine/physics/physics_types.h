#pragma once

namespace engine {

// Registers the physics component types (Rigidbody, BoxCollider, SphereCollider, CapsuleCollider)
// so that templates can use them.
void RegisterPhysicsTypes();

}  // namespace engine
