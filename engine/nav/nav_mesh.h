#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_mesh_build_source.h"
#include "engine/nav/nav_mesh_path.h"

namespace engine {

// Lines and triangles of a navigation mesh, for debug drawing.
struct NavMeshDebugMesh {
  std::vector<glm::vec3> triangles;   // three points per triangle of the walkable surface
  std::vector<glm::vec3> edges;       // two points per polygon edge inside the mesh
  std::vector<glm::vec3> boundaries;  // two points per edge at the mesh's border
};

// A navigation mesh (one Recast tile) and its path queries.
class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Null when the source makes no walkable surface; `error` then says why.
  static std::unique_ptr<NavMesh> Build(const NavMeshBuildSettings& settings, const NavMeshBuildSource& source,
                                        std::string* error = nullptr);

  // Corners from start to end. Points off the mesh snap to the nearest walkable point; an
  // unreachable end gives a partial path to the reachable point nearest it. False (and no corners)
  // only when nothing walkable is near the start.
  bool CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path) const;
  // The walkable point nearest `point`, within maxDistance.
  bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& hit) const;

  NavMeshDebugMesh DebugMesh() const;
  int PolygonCount() const;
  const NavMeshBuildSettings& Settings() const { return settings_; }

 private:
  struct Impl;
  NavMesh();

  NavMeshBuildSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
