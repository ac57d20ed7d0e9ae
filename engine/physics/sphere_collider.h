#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A sphere of `radius` around `center`; scaled by the object's largest scale axis.
class SphereCollider final : public Collider {
 public:
  float Radius() const { return radius; }
  void SetRadius(float r);

  ColliderGeometry Geometry() const override;

  static void Describe(TypeBuilder<SphereCollider>& t);

 private:
  float radius = 0.5f;
};

}  // namespace engine
