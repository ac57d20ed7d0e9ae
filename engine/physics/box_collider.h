#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A box of `size` (full extents) around `center`, in the object's local space.
class BoxCollider final : public Collider {
 public:
  glm::vec3 Size() const { return size; }
  void SetSize(const glm::vec3& s);

  ColliderGeometry Geometry() const override;

  static void Describe(TypeBuilder<BoxCollider>& t);

 private:
  glm::vec3 size{1.0f};
};

}  // namespace engine
