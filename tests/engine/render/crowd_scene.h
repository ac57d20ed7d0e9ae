#pragma once

#include <vector>

#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace engine::test {

// A full match for draw-call counting and benchmarks: a walled field, two bases, `bars` gold bars
// in piles and scattered, `characters` characters of two teams, each with a random skin (body
// material and hat), a team ring on the ground and a stack of 20 carried-bar slots, the empty ones
// ghosted; and a looping sparkle over each base.
struct CrowdScene {
  Camera* camera = nullptr;
  std::vector<MeshRenderer*> bars;
  std::vector<GameObject*> characters;

  static CrowdScene Build(Scene& scene, int bars = 300, int characters = 12);
};

}  // namespace engine::test
