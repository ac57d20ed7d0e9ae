#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

enum class NavMeshPathStatus {
  PathComplete,  // from the start's walkable point to the end's
  PathPartial,   // the end is unreachable: to the reachable point nearest it
  PathInvalid,   // no walkable point near the start; no corners
};

// The corner points of a path, start first, all on the walkable surface.
struct NavMeshPath {
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void Clear() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

}  // namespace engine
