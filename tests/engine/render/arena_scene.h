#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace engine::test {

// A small match-like scene for the render tests: a walled floor, two team bases, a pile of gold
// bars, two capsule characters (one carrying bars, two slots of them ghosted), a burst of sparks.
// Positions are kept so tests can look where things should be.
struct ArenaScene {
  static constexpr Color kFloor{0.56f, 0.83f, 0.69f};
  static constexpr Color kWall{0.95f, 0.56f, 0.47f};
  static constexpr Color kGold{1.0f, 0.77f, 0.2f};
  static constexpr Color kBlue{0.24f, 0.49f, 1.0f};
  static constexpr Color kRed{1.0f, 0.31f, 0.42f};
  static constexpr Color kSky{0.49f, 0.78f, 0.95f};

  Camera* camera = nullptr;
  MeshRenderer* blue = nullptr;
  MeshRenderer* red = nullptr;
  ParticleSystem* sparks = nullptr;
  std::vector<MeshRenderer*> bars;
  glm::vec3 floorPoint{-3.4f, 0, 5.2f};
  glm::vec3 wallPoint{0, 0.5f, 6.5f};
  glm::vec3 sparksAt{-2.6f, 0.4f, -4.4f};  // over the blue base, as when gold is stored
  std::shared_ptr<Material> barMaterial;

  static ArenaScene Build(Scene& scene);
};

}  // namespace engine::test
