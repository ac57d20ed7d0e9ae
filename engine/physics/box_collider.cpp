/*
 * Holds a box's full extents, clamped at zero when set, and reports each change through the base
 * class so the physics world can update the shape.
 */
#include "engine/physics/box_collider.h"

#include <glm/common.hpp>

#include "engine/serialize/type_builder.h"

namespace engine {

void BoxCollider::SetSize(const glm::vec3& s) {
  // Each axis is clamped alone: (2, -1, 3) becomes (2, 0, 3).
  size = glm::max(s, glm::vec3(0.0f));
  ShapeChanged();
}

ColliderGeometry BoxCollider::Geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.size = size;
  return g;
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.Base<Collider>();
  t.Field("size", &BoxCollider::size).Setter(&BoxCollider::SetSize).Range(0, 1000, 0.01);
}

}  // namespace engine
