/*
 * Ties an animation to the nearest animator while it is enabled.
 */
#include "engine/anim/procedural_animation.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"

namespace engine {

void ProceduralAnimation::Describe(TypeBuilder<ProceduralAnimation>&) {}

void ProceduralAnimation::OnEnable() {
  Animator* a = GetComponentInParent<Animator>();
  animator_.Reset(a);
  if (a) a->AddAnimation(this);
}

void ProceduralAnimation::OnDisable() {
  // Uses the animator remembered from OnEnable, because a new parent search could find another
  // one.
  if (Animator* a = animator_.Get()) a->RemoveAnimation(this);
  animator_.Reset();
}

}  // namespace engine
