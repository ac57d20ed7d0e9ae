#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

class Animator;

// Base of code-driven animations: while enabled it is advanced every frame by the Animator on its
// object or nearest ancestor, from whose parameters it reads what to show. Subclasses that
// override OnEnable or OnDisable call these.
class ProceduralAnimation : public Component {
 public:
  static void Describe(TypeBuilder<ProceduralAnimation>& t);

  void OnEnable() override;
  void OnDisable() override;
  Animator* GetAnimator() const { return animator_.Get(); }

  // `deltaTime` is scaled game time times the animator's speed.
  virtual void Animate(Animator& animator, float deltaTime) = 0;

 private:
  Ref<Animator> animator_;
};

}  // namespace engine
