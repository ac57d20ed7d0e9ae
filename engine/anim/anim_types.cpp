/*
 * Registers the animator, its parameter struct and the procedural animation classes by asking for
 * the type of each.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/procedural_animation.h"
#include "engine/anim/walk_cycle_animation.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void RegisterAnimTypes() {
  TypeOf<AnimatorParameter>();
  TypeOf<Animator>();
  TypeOf<ProceduralAnimation>();
  TypeOf<WalkCycleAnimation>();
}

}  // namespace engine
