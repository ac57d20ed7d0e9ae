#pragma once

#include <glm/vec3.hpp>

struct ImDrawList;

namespace engine {
class Camera;
class NavMeshSurface;
class Scene;
}  // namespace engine

namespace game {

class Level;

// The match's invisible parts drawn over the picture, in screen space through the main camera:
// colliders (solid ones green, triggers amber), the navigation mesh, and each AI character's path
// ahead of it with a word on what it is doing.
class DebugGizmos {
 public:
  DebugGizmos(ImDrawList& drawList, const engine::Camera& camera, float screenHeight);

  void NavMesh(const engine::NavMeshSurface& surface);
  // Every collider in the scene's active objects; returns how many were drawn.
  int Colliders(const engine::Scene& scene);
  void AiPaths(const Level& level);

 private:
  bool Project(const glm::vec3& world, float& x, float& y) const;
  void Line(const glm::vec3& a, const glm::vec3& b, unsigned color, float thickness) const;

  ImDrawList& draw_;
  const engine::Camera& camera_;
  float screenHeight_;
};

}  // namespace game
