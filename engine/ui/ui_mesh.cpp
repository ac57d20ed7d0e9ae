/*
 * Appends vertices, indices and draw commands to the mesh it was given; quads and rectangles come
 * down to AddVertex and AddTriangle. The transform is applied when a vertex is added and the
 * texture when a triangle is, so both must be set before the geometry they are meant for.
 */
#include "engine/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint32_t ToByte(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

std::uint32_t PackColor(const Color& c) {
  return ToByte(c.r) | (ToByte(c.g) << 8) | (ToByte(c.b) << 16) | (ToByte(c.a) << 24);
}

Color UnpackColor(std::uint32_t p) {
  return {static_cast<float>(p & 0xff) / 255.0f, static_cast<float>((p >> 8) & 0xff) / 255.0f,
          static_cast<float>((p >> 16) & 0xff) / 255.0f, static_cast<float>((p >> 24) & 0xff) / 255.0f};
}

std::uint32_t UiMeshBuilder::AddVertex(glm::vec2 local, glm::vec2 uv, const Color& color) {
  const glm::vec4 p = toScreen_ * glm::vec4(local, 0.0f, 1.0f);
  mesh_.vertices.push_back({glm::vec2(p.x, p.y), uv, PackColor(color)});
  return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

void UiMeshBuilder::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  auto& commands = mesh_.commands;
  // Only the last command can grow, which keeps the draw order: textures A, A, B, A make three
  // commands.
  if (commands.empty() || commands.back().texture != texture_) {
    commands.push_back({texture_, static_cast<std::uint32_t>(mesh_.indices.size()), 0});
  }
  mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  commands.back().indexCount += 3;
}

void UiMeshBuilder::AddQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const Color& color) {
  const std::uint32_t a = AddVertex(corners[0], uvs[0], color);
  const std::uint32_t b = AddVertex(corners[1], uvs[1], color);
  const std::uint32_t c = AddVertex(corners[2], uvs[2], color);
  const std::uint32_t d = AddVertex(corners[3], uvs[3], color);
  // Both triangles share the diagonal from a to c and wind the same way.
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void UiMeshBuilder::AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color) {
  const glm::vec2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
  const glm::vec2 uvs[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
  AddQuad(corners, uvs, color);
}

}  // namespace engine
