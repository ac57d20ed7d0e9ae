/*
 * Keeps the vertex arrays and the triangle list consistent with each other. Set makes each
 * attribute array as long as the positions and lets in only triangles whose indices fit, so
 * RecalculateNormals can index without checks. Both end in Changed, which refits the bounds and
 * raises the version.
 */
#include "engine/render/mesh.h"

#include <glm/geometric.hpp>

namespace engine {

void Mesh::Set(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs,
               std::vector<glm::vec4> colors, std::vector<std::uint32_t> indices) {
  // Read first, since the move below gives the vector away.
  const std::size_t n = positions.size();
  positions_ = std::move(positions);
  normals_ = std::move(normals);
  uvs_ = std::move(uvs);
  colors_ = std::move(colors);
  normals_.resize(n, glm::vec3(0, 1, 0));
  uvs_.resize(n, glm::vec2(0));
  colors_.resize(n, glm::vec4(1));
  indices_.clear();
  indices_.reserve(indices.size());
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= n || indices[i + 1] >= n || indices[i + 2] >= n) continue;
    indices_.insert(indices_.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  Changed();
}

void Mesh::RecalculateNormals() {
  std::vector<glm::vec3> sum(positions_.size(), glm::vec3(0));
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const glm::vec3& a = positions_[indices_[i]];
    const glm::vec3& b = positions_[indices_[i + 1]];
    const glm::vec3& c = positions_[indices_[i + 2]];
    const glm::vec3 n = glm::cross(b - a, c - a);  // area-weighted
    for (int k = 0; k < 3; ++k) sum[indices_[i + k]] += n;
  }
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const float len = glm::length(sum[i]);
    // Sums that cancel out, and vertices no triangle uses, have zero length and get the up vector
    // instead of a division by zero.
    normals_[i] = len > 0 ? sum[i] / len : glm::vec3(0, 1, 0);
  }
  Changed();
}

void Mesh::Changed() {
  bounds_ = Bounds{};
  for (const glm::vec3& p : positions_) bounds_.Encapsulate(p);
  ++version_;
}

}  // namespace engine
