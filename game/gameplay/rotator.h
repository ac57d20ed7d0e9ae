#pragma once

#include "engine/core/component.h"
#include "engine/serialize/type_builder.h"

namespace game {

// Spins its object about its vertical axis at a steady rate, in step with physics: for decorative
// pieces (coins on show, a sign, a fan).
class Rotator final : public engine::Component {
 public:
  float rotationSpeed = 90;  // designer data, degrees per second

  void FixedUpdate() override;

  static void Describe(engine::TypeBuilder<Rotator>& t);
};

}  // namespace game
