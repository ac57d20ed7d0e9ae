#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// How the mesh is cut for the agents that walk it.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;    // kept this far from every obstacle and edge
  float agentHeight = 2.0f;    // headroom needed to stand
  float agentMaxClimb = 0.4f;  // step height
  float agentMaxSlope = 45;    // degrees
  float cellSize = 0;          // voxel width; 0 picks half the agent radius
  float cellHeight = 0;        // voxel height; 0 picks half the cell size
};

// A box that blocks walking, in world space.
struct NavMeshBox {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // The eight corners.
  std::vector<glm::vec3> Corners() const;
};

// What a mesh is built from: walkable triangles (surfaces steeper than the agent's slope are left
// out) and the boxes that block them.
struct NavMeshBuildSource {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from above
  std::vector<NavMeshBox> obstacles;

  // Adds the box's upward-facing triangles as walkable geometry.
  void AddWalkableBox(const NavMeshBox& box);
  void AddObstacle(const NavMeshBox& box) { obstacles.push_back(box); }
};

}  // namespace engine
