#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh.h"
#include "engine/serialize/serialize_fwd.h"

namespace engine {

class Collider;
class Scene;

// Builds a navigation mesh from the static colliders under its object: the floor is walked on,
// every other solid collider that is static or kinematic blocks (triggers and dynamic bodies are
// left out). Built at Start unless told otherwise, or on the first path query.
class NavMeshSurface final : public Component {
 public:
  // Rebuilds from the colliders as they are now; false (logged) when nothing walkable results.
  bool BuildNavMesh();
  const NavMesh* GetNavMesh() const { return mesh_.get(); }
  // Builds first when needed. False when there is no mesh or no walkable point near the start.
  bool CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path);

  // What BuildNavMesh would build from.
  NavMeshBuildSource CollectSources() const;
  NavMeshBuildSettings BuildSettings() const;

  // The surface path queries of the scene use: the most recently enabled one still alive.
  static NavMeshSurface* Current(const Scene& scene);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  static void Describe(TypeBuilder<NavMeshSurface>& t);

  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 0.0f;        // 0: half the agent radius
  Ref<Collider> floor;          // none: the collider with the widest footprint
  std::int64_t layerMask = -1;  // layers whose colliders count
  bool buildOnStart = true;

 private:
  std::unique_ptr<NavMesh> mesh_;
};

}  // namespace engine
