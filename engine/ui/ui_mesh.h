#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/color.h"

namespace engine {

class Object;

// A vertex of a canvas mesh: screen pixels (origin bottom-left), texture coordinates, and colour
// as RGBA bytes (r in the lowest byte), not premultiplied.
struct UiVertex {
  glm::vec2 position{0};
  glm::vec2 uv{0};
  std::uint32_t color = 0xffffffffu;
};

// A run of triangles sampling one texture: the glyph atlas (null texture) or a sprite's texture.
struct UiDrawCommand {
  const Object* texture = nullptr;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

// The triangles of one canvas in draw order.
struct UiMesh {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UiDrawCommand> commands;

  void Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
  }
};

// What a canvas's mesh was built from, as bytes, so that the next frame can tell whether anything
// changed. Only plain values without padding go in (numbers, enums, vectors, colours, pointers).
class MeshInputs {
 public:
  void Clear() { bytes_.clear(); }
  template <class T>
  requires std::is_trivially_copyable_v<T>
  void Add(const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  void Add(std::string_view text) {
    Add(text.size());
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  void Add(const std::string& text) { Add(std::string_view(text)); }
  friend bool operator==(const MeshInputs&, const MeshInputs&) = default;
  void Swap(MeshInputs& other) { bytes_.swap(other.bytes_); }

 private:
  std::vector<unsigned char> bytes_;
};

std::uint32_t PackColor(const Color& c);
Color UnpackColor(std::uint32_t packed);

// Appends geometry given in an element's own space, mapped to screen pixels; consecutive geometry
// of the same texture shares one draw command.
class UiMeshBuilder {
 public:
  explicit UiMeshBuilder(UiMesh& mesh) : mesh_(mesh) {}

  void SetTransform(const glm::mat4& toScreen) { toScreen_ = toScreen; }
  const glm::mat4& Transform() const { return toScreen_; }
  void SetTexture(const Object* texture) { texture_ = texture; }

  std::uint32_t AddVertex(glm::vec2 local, glm::vec2 uv, const Color& color);
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Corners in order bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], const Color& color);
  // An axis-aligned rectangle with texture coordinates from uvMin (at min) to uvMax (at max).
  void AddRect(glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const Color& color);

  UiMesh& Mesh() { return mesh_; }

 private:
  UiMesh& mesh_;
  glm::mat4 toScreen_{1.0f};
  const Object* texture_ = nullptr;
};

}  // namespace engine
