#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/render/mesh.h"

namespace engine {

// Builds meshes out of procedural parts. Each part is centred on the origin (unless its comment says
// otherwise), then moved by the current transform and painted with the current vertex colour, so a
// character, a hat or a pile can be one mesh and one draw. Triangles face outward.
class MeshBuilder {
 public:
  MeshBuilder& SetColor(Color c);
  MeshBuilder& SetTransform(const glm::mat4& m);
  MeshBuilder& SetTransform(const glm::vec3& position, const glm::vec3& eulerDegrees = glm::vec3(0),
                            const glm::vec3& scale = glm::vec3(1));

  // Sizes are full extents.
  void AddBox(const glm::vec3& size);
  // A box whose top face is smaller than its bottom face: an ingot. Sizes are x, z extents.
  void AddTaperedBox(const glm::vec2& bottom, const glm::vec2& top, float height);
  void AddSphere(float radius, int segments = 24, int rings = 16);
  // The upper half of a sphere, from y = 0 up, closed at the bottom.
  void AddHemisphere(float radius, int segments = 24, int rings = 8);
  // Along y; `height` is the whole length, caps included (at least 2 × radius).
  void AddCapsule(float radius, float height, int segments = 24, int rings = 8);
  void AddCylinder(float radius, float height, int segments = 24);
  // Base at y = -height/2, tip at +height/2.
  void AddCone(float radius, float height, int segments = 24);
  // In the x-z plane, facing +y.
  void AddPlane(const glm::vec2& size, glm::ivec2 subdivisions = {1, 1});
  // In the x-y plane, facing -z (toward a camera that looks along +z); for sprites and particles.
  void AddQuad(const glm::vec2& size);
  // A flat ring in the x-z plane, facing +y.
  void AddRing(float innerRadius, float outerRadius, int segments = 48);
  // Around y, in the x-z plane.
  void AddTorus(float radius, float tubeRadius, int segments = 32, int sides = 12);

  std::shared_ptr<Mesh> Build(std::string name) const;
  std::size_t VertexCount() const { return positions_.size(); }

  // One-part shortcuts.
  static std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1));
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f);
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f);
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f);
  static std::shared_ptr<Mesh> Plane(const glm::vec2& size = glm::vec2(10));
  static std::shared_ptr<Mesh> Quad(const glm::vec2& size = glm::vec2(1));
  static std::shared_ptr<Mesh> Ring(float innerRadius = 0.4f, float outerRadius = 0.5f);

 private:
  std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
  // Adds a triangle, turned so that it faces the way its vertex normals point.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  void Quad4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // A flat face (polygon fan) with one normal.
  void Face(const std::vector<glm::vec3>& corners, const glm::vec3& normal);
  // Rings of a surface of revolution around y: profile points (radius, y) with their 2-D normals.
  void Lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals, int segments);
  void Disc(float radius, float y, bool up, int segments);

  glm::mat4 transform_{1.0f};
  glm::mat3 normalMatrix_{1.0f};
  glm::vec4 color_{1.0f};
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace engine
