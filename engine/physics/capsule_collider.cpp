/*
 * Holds a capsule's radius, height and axis, correcting out-of-range values in the setters and
 * reporting each change through ShapeChanged.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/serialize/type_builder.h"

namespace engine {

void CapsuleCollider::SetRadius(float r) {
  radius = r < 0 ? 0 : r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height = h < 0 ? 0 : h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  // Anything but 0, 1 or 2 falls back to y: 3 becomes 1, not 2.
  direction = axis < 0 || axis > 2 ? 1 : axis;
  ShapeChanged();
}

ColliderGeometry CapsuleCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius;
  g.height = height;
  // Checked again because readers index a vector with it, as BoxOf does for the navigation mesh.
  g.direction = direction < 0 || direction > 2 ? 1 : direction;
  return g;
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Base<Collider>();
  t.Field("radius", &CapsuleCollider::radius).Setter(&CapsuleCollider::SetRadius).Range(0, 1000, 0.01);
  t.Field("height", &CapsuleCollider::height).Setter(&CapsuleCollider::SetHeight).Range(0, 1000, 0.01);
  t.Field("direction", &CapsuleCollider::direction).Setter(&CapsuleCollider::SetDirection).Range(0, 2, 1);
}

}  // namespace engine
