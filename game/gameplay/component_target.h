/*
 * Holds a reference to another component, filled from serialized data under "target" or at run
 * time through SetTarget, and hands it out as a plain pointer.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/type_builder.h"

namespace game {

// A component that points at another component.
class ComponentTarget : public engine::Component {
 public:
  engine::Ref<engine::Component> target;

  engine::Component* Target() const { return target.Get(); }
  void SetTarget(engine::Component* newTarget) { target.Reset(newTarget); }

  static void Describe(engine::TypeBuilder<ComponentTarget>& t) { t.Field("target", &ComponentTarget::target); }
};

}  // namespace game
