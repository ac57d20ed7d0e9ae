/*
 * Turns the colliders under an object into one walkable box plus blocking boxes, and keeps the
 * navigation mesh built from them. CollectSources filters the colliders and settles on the floor,
 * BuildNavMesh hands the result to NavMesh::Build, and CalculatePath builds on demand before it
 * queries. Enabled surfaces join a per-scene list in OnEnable and leave it in OnDisable; Current
 * reads that list from the back. The mesh is a snapshot: colliders that move later count only
 * after another BuildNavMesh.
 */
#include "engine/nav/nav_mesh_surface.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/serialize/type_builder.h"

namespace engine {

namespace {

// The enabled surfaces of a scene, oldest first.
class NavMeshSurfaces final : public SceneService {
 public:
  // Entries can refer to surfaces that are already gone, so readers test each one before use.
  std::vector<Ref<NavMeshSurface>> list;
};

// The collider's solid as a world-space box (spheres and capsules by their bounding box).
NavMeshBox BoxOf(const Collider& c) {
  const ColliderGeometry g = c.Geometry();
  glm::vec3 half;
  switch (g.kind) {
    case ColliderGeometry::Kind::Box:
      half = glm::abs(g.size) * 0.5f;
      break;
    case ColliderGeometry::Kind::Sphere:
      half = glm::vec3(std::abs(g.radius));
      break;
    case ColliderGeometry::Kind::Capsule:
      half = glm::vec3(std::abs(g.radius));
      // The axis never gets less than the radius: radius 0.5 with height 0.6 gives 0.5, the sphere
      // such a capsule amounts to.
      half[g.direction] = std::max(std::abs(g.height) * 0.5f, std::abs(g.radius));
      break;
  }
  const glm::mat4& m = c.GetTransform()->LocalToWorldMatrix();
  NavMeshBox box;
  box.center = glm::vec3(m * glm::vec4(c.Center(), 1.0f));
  // The length of each of the first three columns is the scale along that local axis. Lengths
  // carry no sign, so a mirrored object still gets positive extents.
  const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
  box.halfExtents = half * scale;
  box.rotation = c.GetTransform()->Rotation();
  return box;
}

// Area of the world-aligned rectangle around the box seen from above, so turning a box can enlarge
// it: 2 by 2 turned 45 degrees about y counts as about 8, not 4.
float FootprintArea(const NavMeshBox& box) {
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& p : box.Corners()) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return (hi.x - lo.x) * (hi.z - lo.z);
}

}  // namespace

NavMeshBuildSettings NavMeshSurface::BuildSettings() const {
  NavMeshBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.agentMaxSlope = agentMaxSlope;
  s.cellSize = cellSize;
  return s;
}

NavMeshBuildSource NavMeshSurface::CollectSources() const {
  std::vector<Collider*> colliders;
  GetGameObject()->GetComponentsInChildren(colliders, false);
  std::vector<const Collider*> solids;
  for (const Collider* c : colliders) {
    if (!c->Enabled() || c->IsTrigger()) continue;
    const int layer = c->GetGameObject()->Layer();
    // Bit n admits layer n: a mask of 5 lets in layers 0 and 2, and the default -1 lets in all of
    // them.
    if (!((layerMask >> layer) & 1)) continue;
    // What moves under physics is no part of the level's shape.
    if (const Rigidbody* rb = c->AttachedRigidbody(); rb && !rb->IsKinematic()) continue;
    solids.push_back(c);
  }
  // An assigned floor skips the filters above and need not be among the solids.
  const Collider* walkable = floor.Get();
  if (!walkable) {
    // Starting below zero lets even a collider with no footprint be chosen; on a tie the first one
    // found stays.
    float widest = -1;
    for (const Collider* c : solids) {
      const float area = FootprintArea(BoxOf(*c));
      if (area > widest) {
        widest = area;
        walkable = c;
      }
    }
  }
  NavMeshBuildSource source;
  if (walkable) source.AddWalkableBox(BoxOf(*walkable));
  for (const Collider* c : solids)
    if (c != walkable) source.AddObstacle(BoxOf(*c));
  return source;
}

bool NavMeshSurface::BuildNavMesh() {
  std::string error;
  // The old mesh is replaced even when the build fails, so pointers from GetNavMesh must not be
  // kept across this call.
  mesh_ = NavMesh::Build(BuildSettings(), CollectSources(), &error);
  if (!mesh_) Log::Error("NavMeshSurface '" + GetGameObject()->Name() + "': " + error, this);
  return mesh_ != nullptr;
}

bool NavMeshSurface::CalculatePath(const glm::vec3& start, const glm::vec3& end, NavMeshPath& path) {
  // A failed build leaves no mesh, so the next query tries, and logs, again.
  if (!mesh_ && !BuildNavMesh()) {
    path.Clear();
    return false;
  }
  return mesh_->CalculatePath(start, end, path);
}

NavMeshSurface* NavMeshSurface::Current(const Scene& scene) {
  const auto* surfaces = scene.GetService<NavMeshSurfaces>();
  if (!surfaces) return nullptr;
  for (auto it = surfaces->list.rbegin(); it != surfaces->list.rend(); ++it)
    if (IsAlive(*it)) return it->Get();
  return nullptr;
}

void NavMeshSurface::OnEnable() {
  Scene* scene = GetScene();
  auto* surfaces = scene->GetService<NavMeshSurfaces>();
  if (!surfaces) surfaces = scene->AddService(std::make_unique<NavMeshSurfaces>());
  surfaces->list.emplace_back(this);
}

void NavMeshSurface::OnDisable() {
  // Dead entries are swept out along with this one.
  if (auto* surfaces = GetScene()->GetService<NavMeshSurfaces>())
    std::erase_if(surfaces->list, [this](const Ref<NavMeshSurface>& r) { return !r || r.Get() == this; });
}

void NavMeshSurface::Start() {
  // A path query may have built the mesh before Start; it is then kept.
  if (buildOnStart && !mesh_) BuildNavMesh();
}

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
  t.Field("agentRadius", &NavMeshSurface::agentRadius);
  t.Field("agentHeight", &NavMeshSurface::agentHeight);
  t.Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb);
  t.Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope);
  t.Field("cellSize", &NavMeshSurface::cellSize);
  t.Field("floor", &NavMeshSurface::floor);
  t.Field("layerMask", &NavMeshSurface::layerMask);
  t.Field("buildOnStart", &NavMeshSurface::buildOnStart);
}

}  // namespace engine
