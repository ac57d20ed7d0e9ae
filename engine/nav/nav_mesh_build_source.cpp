#include "engine/nav/nav_mesh_build_source.h"

#include <glm/geometric.hpp>

namespace engine {

std::vector<glm::vec3> NavMeshBox::Corners() const {
  std::vector<glm::vec3> out;
  out.reserve(8);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    out.push_back(center + rotation * (sign * halfExtents));
  }
  return out;
}

void NavMeshBuildSource::AddWalkableBox(const NavMeshBox& box) {
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (const glm::vec3& c : box.Corners()) vertices.push_back(c);
  // Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z; faces wound outward.
  static const std::uint32_t faces[12][3] = {
      {2, 6, 7}, {2, 7, 3},  // +y
      {0, 1, 5}, {0, 5, 4},  // -y
      {1, 3, 7}, {1, 7, 5},  // +x
      {0, 4, 6}, {0, 6, 2},  // -x
      {4, 5, 7}, {4, 7, 6},  // +z
      {0, 2, 3}, {0, 3, 1},  // -z
  };
  // Only faces that look up can be walked on; the others would only cost voxels.
  for (const auto& f : faces) {
    const glm::vec3 a = vertices[base + f[0]], b = vertices[base + f[1]], c = vertices[base + f[2]];
    if (glm::cross(b - a, c - a).y <= 0) continue;
    for (std::uint32_t k : f) indices.push_back(base + k);
  }
}

}  // namespace engine
