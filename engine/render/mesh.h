#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/bounds.h"
#include "engine/render/gpu_resource.h"

namespace engine {

// Triangles with positions, normals, texture coordinates and vertex colours. Every setter marks the
// mesh changed, so the GPU copy is refreshed before the next draw.
class Mesh final : public Object {
 public:
  explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}

  const std::vector<glm::vec3>& Positions() const { return positions_; }
  const std::vector<glm::vec3>& Normals() const { return normals_; }
  const std::vector<glm::vec2>& Uvs() const { return uvs_; }
  const std::vector<glm::vec4>& Colors() const { return colors_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  std::size_t VertexCount() const { return positions_.size(); }
  std::size_t TriangleCount() const { return indices_.size() / 3; }

  // Missing normals, uvs or colours are filled in (up, zero, white); indices past the vertices are
  // dropped with their triangle.
  void Set(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs,
           std::vector<glm::vec4> colors, std::vector<std::uint32_t> indices);
  void RecalculateNormals();

  const Bounds& GetBounds() const { return bounds_; }
  std::uint64_t Version() const { return version_; }
  GpuSlot& Gpu() const { return gpu_; }

 private:
  void Changed();

  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<std::uint32_t> indices_;
  Bounds bounds_;
  std::uint64_t version_ = 1;
  mutable GpuSlot gpu_;
};

}  // namespace engine
