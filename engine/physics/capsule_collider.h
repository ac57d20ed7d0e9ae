#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A capsule around `center` along `direction` (0 x, 1 y, 2 z): `height` from end to end, caps
// included; a height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
 public:
  float Radius() const { return radius; }
  void SetRadius(float r);
  float Height() const { return height; }
  void SetHeight(float h);
  int Direction() const { return direction; }
  void SetDirection(int axis);

  ColliderGeometry Geometry() const override;

  static void Describe(TypeBuilder<CapsuleCollider>& t);

 private:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
};

}  // namespace engine
