/*
 * Turns shape parameters into vertices and triangles that pile up in shared arrays until Build
 * copies them into a Mesh. Flat-sided solids go through Face, round ones through Lathe and Disc,
 * and grids, quads and rings place their vertices directly; each path adds points with Vertex and
 * joins them with Triangle. The transform and colour are applied as a vertex is added, so they
 * must be set before the part they are meant for. Triangle settles the winding from the normals,
 * which lets the shape code list corners in either direction.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "engine/core/transform.h"

namespace engine {

namespace {
int AtLeast(int v, int lo) { return v < lo ? lo : v; }
}  // namespace

MeshBuilder& MeshBuilder::SetColor(Color c) {
  color_ = c.ToVec4();
  return *this;
}

MeshBuilder& MeshBuilder::SetTransform(const glm::mat4& m) {
  transform_ = m;
  // The inverse transpose keeps normals perpendicular to their surface under uneven scale, where
  // the plain matrix would tilt them.
  normalMatrix_ = glm::transpose(glm::inverse(glm::mat3(m)));
  return *this;
}

MeshBuilder& MeshBuilder::SetTransform(const glm::vec3& position, const glm::vec3& eulerDegrees,
                                       const glm::vec3& scale) {
  // Read right to left: scale first, then rotate, then move, so the scale acts along the part's
  // own axes.
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(Transform::Euler(eulerDegrees)) *
                      glm::scale(glm::mat4(1.0f), scale);
  return SetTransform(m);
}

// Appends to all four vertex arrays together, so one index fits them all, and returns that index.
std::uint32_t MeshBuilder::Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  positions_.push_back(glm::vec3(transform_ * glm::vec4(p, 1.0f)));
  const glm::vec3 tn = normalMatrix_ * n;
  const float len = glm::length(tn);
  normals_.push_back(len > 0 ? tn / len : glm::vec3(0, 1, 0));
  uvs_.push_back(uv);
  colors_.push_back(color_);
  return static_cast<std::uint32_t>(positions_.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // The cross product is twice the area in length and is compared squared, so 1e-14 means a length
  // of 1e-7. It uses transformed positions, so the part's scale counts.
  const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
  if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole): nothing to draw
  const glm::vec3 n = normals_[a] + normals_[b] + normals_[c];
  // Swapping two corners reverses the winding. This also corrects parts mirrored by a negative
  // scale, whose corner order flips while their normals still point outward.
  if (glm::dot(face, n) < 0) std::swap(b, c);
  indices_.insert(indices_.end(), {a, b, c});
}

// Splits along the a-c diagonal, so the corners must go round the outline, not zigzag. Where two
// corners meet at a pole, Triangle drops the collapsed half and keeps the other.
void MeshBuilder::Quad4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void MeshBuilder::Face(const std::vector<glm::vec3>& corners, const glm::vec3& normal) {
  // Planar uvs from the two axes most across the normal.
  const glm::vec3 an = glm::abs(normal);
  // The axis the normal leans on most is dropped and the other two give u and v. A normal of (0,
  // 1, 0) drops y, so u follows x and v follows z.
  const int drop = an.x >= an.y && an.x >= an.z ? 0 : (an.y >= an.z ? 1 : 2);
  const int u = drop == 0 ? 2 : 0;
  const int v = drop == 1 ? 2 : 1;
  Bounds b;
  for (const glm::vec3& p : corners) b.Encapsulate(p);
  // The floor avoids dividing by zero when the corners have no extent along an axis.
  const glm::vec3 size = glm::max(b.max - b.min, glm::vec3(1e-6f));
  std::vector<std::uint32_t> ids;
  for (const glm::vec3& p : corners)
    ids.push_back(Vertex(p, normal, {(p[u] - b.min[u]) / size[u], (p[v] - b.min[v]) / size[v]}));
  // The fan starts at corner 0, so the polygon must be convex: four corners give triangles 0-1-2
  // and 0-2-3.
  for (std::size_t i = 1; i + 1 < ids.size(); ++i) Triangle(ids[0], ids[i], ids[i + 1]);
}

void MeshBuilder::AddBox(const glm::vec3& size) { AddTaperedBox({size.x, size.z}, {size.x, size.z}, size.y); }

void MeshBuilder::AddTaperedBox(const glm::vec2& bottom, const glm::vec2& top, float height) {
  const float h = height * 0.5f;
  const glm::vec2 b = bottom * 0.5f;
  const glm::vec2 t = top * 0.5f;
  // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so corner i + 4
  // sits above corner i. Each face adds its own four vertices, 24 in all, which keeps the edges
  // hard.
  const glm::vec3 c[8] = {{-b.x, -h, -b.y}, {b.x, -h, -b.y}, {b.x, -h, b.y}, {-b.x, -h, b.y},
                          {-t.x, h, -t.y},  {t.x, h, -t.y},  {t.x, h, t.y},  {-t.x, h, t.y}};
  auto side = [&](int i0, int i1, int i2, int i3) {
    glm::vec3 n = glm::normalize(glm::cross(c[i1] - c[i0], c[i3] - c[i0]));
    const glm::vec3 centre = (c[i0] + c[i1] + c[i2] + c[i3]) * 0.25f;
    if (glm::dot(n, centre) < 0) n = -n;  // a tapered side leans; keep its normal pointing out
    Face({c[i0], c[i1], c[i2], c[i3]}, n);
  };
  Face({c[0], c[1], c[2], c[3]}, {0, -1, 0});
  Face({c[4], c[5], c[6], c[7]}, {0, 1, 0});
  side(0, 4, 5, 1);  // -z
  side(1, 5, 6, 2);  // +x
  side(2, 6, 7, 3);  // +z
  side(3, 7, 4, 0);  // -x
}

// Sweeps the profile round the y axis, one row of vertices per profile point. Both lists must have
// the same length, since normals is indexed by the profile's rows.
void MeshBuilder::Lathe(const std::vector<glm::vec2>& profile, const std::vector<glm::vec2>& normals, int segments) {
  segments = AtLeast(segments, 3);
  const std::size_t rows = profile.size();
  const std::uint32_t first = static_cast<std::uint32_t>(positions_.size());
  for (std::size_t r = 0; r < rows; ++r) {
    // The last column repeats the first at the seam, so u can run from 0 to 1 without wrapping
    // back: 24 segments take 25 vertices per row.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * glm::pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      const float ca = std::cos(a), sa = std::sin(a);
      const glm::vec3 p(profile[r].x * ca, profile[r].y, profile[r].x * sa);
      const glm::vec3 n(normals[r].x * ca, normals[r].y, normals[r].x * sa);
      Vertex(p, n,
             {static_cast<float>(s) / static_cast<float>(segments),
              rows > 1 ? static_cast<float>(r) / static_cast<float>(rows - 1) : 0.0f});
    }
  }
  const std::uint32_t stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < rows; ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // Joins a row to the next one, offset by what earlier parts added. With first 0, stride 25,
      // r 1 and s 2, the corners are 27, 28, 53 and 52.
      const std::uint32_t a = first + r * stride + s;
      Quad4(a, a + 1, a + 1 + stride, a + stride);
    }
}

void MeshBuilder::Disc(float radius, float y, bool up, int segments) {
  segments = AtLeast(segments, 3);
  const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
  // The disc has its own centre and rim vertices even where it closes a Lathe side, because the
  // two surfaces need different normals along the shared edge.
  const std::uint32_t centre = Vertex({0, y, 0}, n, {0.5f, 0.5f});
  std::uint32_t prev = 0;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2.0f * glm::pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    const std::uint32_t v = Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                                   {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    // The first rim vertex only sets prev; each later one closes a slice.
    if (s > 0) Triangle(centre, prev, v);
    prev = v;
  }
}

void MeshBuilder::AddSphere(float radius, int segments, int rings) {
  rings = AtLeast(rings, 2);
  std::vector<glm::vec2> profile, normals;
  for (int r = 0; r <= rings; ++r) {
    // Runs from the south pole at -90 degrees to the north pole at +90; with 16 rings, row 8 is
    // the equator. The unit-circle point serves as the normal and, times the radius, as the
    // profile.
    const float phi = -glm::pi<float>() / 2 + glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    normals.push_back({std::cos(phi), std::sin(phi)});
    profile.push_back(normals.back() * radius);
  }
  Lathe(profile, normals, segments);
}

void MeshBuilder::AddHemisphere(float radius, int segments, int rings) {
  rings = AtLeast(rings, 1);
  std::vector<glm::vec2> profile, normals;
  for (int r = 0; r <= rings; ++r) {
    const float phi = glm::pi<float>() / 2 * static_cast<float>(r) / static_cast<float>(rings);
    normals.push_back({std::cos(phi), std::sin(phi)});
    profile.push_back(normals.back() * radius);
  }
  Lathe(profile, normals, segments);
  Disc(radius, 0, false, segments);
}

void MeshBuilder::AddCapsule(float radius, float height, int segments, int rings) {
  rings = AtLeast(rings, 2);
  // Distance from the middle to each cap's centre. Height 2 and radius 0.5 give 0.5, so the ends
  // reach y = -1 and 1. A height below two radii gives 0, which leaves a sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<glm::vec2> profile, normals;
  for (int r = 0; r <= rings; ++r) {  // bottom cap, pole to equator
    const float phi = -glm::pi<float>() / 2 + glm::pi<float>() / 2 * static_cast<float>(r) / static_cast<float>(rings);
    normals.push_back({std::cos(phi), std::sin(phi)});
    profile.push_back(normals.back() * radius + glm::vec2(0, -half));
  }
  // The equator appears in both caps, at -half and +half, and the band Lathe puts between those
  // two rows is the straight wall. When half is 0 the rows coincide and Triangle drops the band.
  for (int r = 0; r <= rings; ++r) {  // top cap, equator to pole
    const float phi = glm::pi<float>() / 2 * static_cast<float>(r) / static_cast<float>(rings);
    normals.push_back({std::cos(phi), std::sin(phi)});
    profile.push_back(normals.back() * radius + glm::vec2(0, half));
  }
  Lathe(profile, normals, segments);
}

void MeshBuilder::AddCylinder(float radius, float height, int segments) {
  const float h = height * 0.5f;
  // Both rows use a level normal, so the wall is shaded round while the discs stay flat.
  Lathe({{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
  Disc(radius, h, true, segments);
  Disc(radius, -h, false, segments);
}

void MeshBuilder::AddCone(float radius, float height, int segments) {
  const float h = height * 0.5f;
  // Perpendicular to the slant, which runs (-radius, height). Radius 0.5 and height 1 give about
  // (0.89, 0.45).
  const glm::vec2 n = glm::normalize(glm::vec2(height, radius));
  // The tip is a ring of zero radius so that each side keeps its own normal.
  Lathe({{radius, -h}, {0.0f, h}}, {n, n}, segments);
  Disc(radius, -h, false, segments);
}

void MeshBuilder::AddPlane(const glm::vec2& size, glm::ivec2 subdivisions) {
  // At least one cell each way also keeps the u and v divisions below from dividing by zero.
  // Neighbouring cells share vertices, so 2 by 3 cells take 3 × 4 = 12.
  const int nx = AtLeast(subdivisions.x, 1), nz = AtLeast(subdivisions.y, 1);
  const std::uint32_t first = static_cast<std::uint32_t>(positions_.size());
  for (int z = 0; z <= nz; ++z)
    for (int x = 0; x <= nx; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(nx);
      const float v = static_cast<float>(z) / static_cast<float>(nz);
      Vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  const std::uint32_t stride = static_cast<std::uint32_t>(nx + 1);
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(nz); ++z)
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(nx); ++x) {
      const std::uint32_t a = first + z * stride + x;
      Quad4(a, a + 1, a + 1 + stride, a + stride);
    }
}

void MeshBuilder::AddQuad(const glm::vec2& size) {
  const glm::vec2 h = size * 0.5f;
  const glm::vec3 n(0, 0, -1);
  const std::uint32_t a = Vertex({-h.x, -h.y, 0}, n, {0, 0});
  const std::uint32_t b = Vertex({h.x, -h.y, 0}, n, {1, 0});
  const std::uint32_t c = Vertex({h.x, h.y, 0}, n, {1, 1});
  const std::uint32_t d = Vertex({-h.x, h.y, 0}, n, {0, 1});
  // This corner order faces +z; Triangle turns both halves to match the -z normal.
  Quad4(a, b, c, d);
}

void MeshBuilder::AddRing(float innerRadius, float outerRadius, int segments) {
  segments = AtLeast(segments, 3);
  const std::uint32_t first = static_cast<std::uint32_t>(positions_.size());
  for (int s = 0; s <= segments; ++s) {
    const float t = static_cast<float>(s) / static_cast<float>(segments);
    const float a = 2.0f * glm::pi<float>() * t;
    const glm::vec3 dir(std::cos(a), 0, std::sin(a));
    Vertex(dir * innerRadius, {0, 1, 0}, {t, 0});
    Vertex(dir * outerRadius, {0, 1, 0}, {t, 1});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    const std::uint32_t a = first + s * 2;
    // Vertices come in inner and outer pairs, two per step. Segment 1 joins 2, 3, 5 and 4, which
    // goes round the outline as Quad4 needs.
    Quad4(a, a + 1, a + 3, a + 2);
  }
}

void MeshBuilder::AddTorus(float radius, float tubeRadius, int segments, int sides) {
  sides = AtLeast(sides, 3);
  std::vector<glm::vec2> profile, normals;
  for (int i = 0; i <= sides; ++i) {
    const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    normals.push_back({std::cos(a), std::sin(a)});
    // The tube's circle is moved out by the radius and swept by Lathe. Its last point repeats the
    // first, so the tube closes and v still reaches 1.
    profile.push_back(glm::vec2(radius, 0) + normals.back() * tubeRadius);
  }
  Lathe(profile, normals, segments);
}

// Copies the arrays and leaves the builder as it was, so more parts can be added and built again.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
  auto mesh = std::make_shared<Mesh>(std::move(name));
  mesh->Set(positions_, normals_, uvs_, colors_, indices_);
  return mesh;
}

// The shortcuts start from a fresh builder, so they use the identity transform and a white vertex
// colour.
std::shared_ptr<Mesh> MeshBuilder::Box(const glm::vec3& size) {
  MeshBuilder b;
  b.AddBox(size);
  return b.Build("Box");
}
std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius) {
  MeshBuilder b;
  b.AddSphere(radius);
  return b.Build("Sphere");
}
std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height) {
  MeshBuilder b;
  b.AddCapsule(radius, height);
  return b.Build("Capsule");
}
std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height) {
  MeshBuilder b;
  b.AddCylinder(radius, height);
  return b.Build("Cylinder");
}
std::shared_ptr<Mesh> MeshBuilder::Cone(float radius, float height) {
  MeshBuilder b;
  b.AddCone(radius, height);
  return b.Build("Cone");
}
std::shared_ptr<Mesh> MeshBuilder::Plane(const glm::vec2& size) {
  MeshBuilder b;
  b.AddPlane(size);
  return b.Build("Plane");
}
std::shared_ptr<Mesh> MeshBuilder::Quad(const glm::vec2& size) {
  MeshBuilder b;
  b.AddQuad(size);
  return b.Build("Quad");
}
std::shared_ptr<Mesh> MeshBuilder::Ring(float innerRadius, float outerRadius) {
  MeshBuilder b;
  b.AddRing(innerRadius, outerRadius);
  return b.Build("Ring");
}

}  // namespace engine
