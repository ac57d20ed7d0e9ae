#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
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
// changed: each frame's description is compared with the last one as it is written, and replaces
// it. Only plain values without padding go in (numbers, enums, vectors, colours, pointers).
class MeshInputs {
 public:
  void Begin() {
    at_ = 0;
    same_ = true;
  }
  template <class T>
  requires std::is_trivially_copyable_v<T>
  void Add(const T& value) {
    Put(&value, sizeof(T));  // a constant size: the comparison and copy compile to a few moves
  }
  void Add(std::string_view text) {
    Add(text.size());
    Put(text.data(), text.size());
  }
  void Add(const std::string& text) { Add(std::string_view(text)); }
  // Whether what was added since Begin is what was added the time before; then that it is.
  bool Same() const { return same_ && at_ == size_; }
  void End() { size_ = at_; }

 private:
  __attribute__((always_inline)) void Put(const void* data, std::size_t n) {
    if (at_ + n > bytes_.size()) Grow(at_ + n);
    unsigned char* to = bytes_.data() + at_;
    if (same_ && at_ + n <= size_ && std::memcmp(to, data, n) == 0) {
      at_ += n;
      return;
    }
    same_ = false;
    std::memcpy(to, data, n);
    at_ += n;
  }
  void Grow(std::size_t size) { bytes_.resize(std::max(size, bytes_.size() * 2)); }

  std::vector<unsigned char> bytes_;
  std::size_t size_ = 0;  // of the last description
  std::size_t at_ = 0;
  bool same_ = true;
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
