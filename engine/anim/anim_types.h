#pragma once

namespace engine {

// The registration list of the animation types (Animator, procedural animations).
void RegisterAnimTypes();

}  // namespace engine
