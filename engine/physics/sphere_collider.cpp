/*
 * Keeps a sphere's radius non-negative, hands it out as collision geometry and registers it with
 * the type system by name.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/serialize/type_builder.h"

namespace engine {

void SphereCollider::SetRadius(float r) {
  radius = r < 0 ? 0 : r;
  ShapeChanged();
}

ColliderGeometry SphereCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.radius = radius;
  return g;
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Base<Collider>();
  // The setter routes described writes through the clamp and ShapeChanged().
  t.Field("radius", &SphereCollider::radius).Setter(&SphereCollider::SetRadius).Range(0, 1000, 0.01);
}

}  // namespace engine
