#include "engine/gl/canvas_renderer.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/gl/gl_draw.h"
#include "engine/gl/gl_program.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Texture units one draw samples from; GL ES 3.0 promises sixteen to fragment shaders.
constexpr int kUnits = 8;

const char* const kCanvasVertexSource = R"(#version 300 es
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in mediump int a_Unit;
uniform mat4 u_Projection;
out vec2 v_Uv;
out vec4 v_Color;
flat out mediump int v_Unit;
void main() {
  v_Uv = a_Uv;
  v_Color = a_Color;
  v_Unit = a_Unit;
  gl_Position = u_Projection * vec4(a_Position, 0.0, 1.0);
}
)";

// Sampler arrays take constant indices only, hence the branches. A triangle's three corners name
// the same unit, so every fragment of it takes the same branch. Canvas textures have no mipmaps and
// filter alike up and down, so level 0 is what an implicit-level texture() would read.
const char* const kCanvasFragmentSource = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
flat in mediump int v_Unit;
uniform sampler2D u_Textures[8];
out vec4 o_Color;
vec4 Sample() {
  if (v_Unit < 4) {
    if (v_Unit < 2) return v_Unit == 0 ? textureLod(u_Textures[0], v_Uv, 0.0) : textureLod(u_Textures[1], v_Uv, 0.0);
    return v_Unit == 2 ? textureLod(u_Textures[2], v_Uv, 0.0) : textureLod(u_Textures[3], v_Uv, 0.0);
  }
  if (v_Unit < 6) return v_Unit == 4 ? textureLod(u_Textures[4], v_Uv, 0.0) : textureLod(u_Textures[5], v_Uv, 0.0);
  return v_Unit == 6 ? textureLod(u_Textures[6], v_Uv, 0.0) : textureLod(u_Textures[7], v_Uv, 0.0);
}
void main() {
  o_Color = v_Color * Sample();
}
)";

// Acts on the texture bound to the active unit. GL's default minification filter wants mipmaps, so
// with level 0 alone an unset filter would leave the texture incomplete and sampling as black.
void SetSampling(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// The frame's canvases as one mesh, cut into draws of at most kUnits textures each.
struct CanvasRenderer::Frame {
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    std::uint32_t color;
    std::int32_t unit;
  };
  struct Batch {
    const Texture* textures[kUnits];  // per unit; none: the glyph atlas
    int textureCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
  };
  static constexpr std::int32_t kNoUnit = -1;

  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Batch> batches;
  // The canvas meshes, and their versions, it was made from.
  std::vector<std::pair<const CanvasMeshCache::Entry*, std::uint64_t>> madeFrom;
};

struct CanvasRenderer::Gpu {
  GLuint program = 0;
  GLint projection = -1;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizeiptr vertexBytes = 0, indexBytes = 0;
  GLuint atlas = 0;
  std::uint64_t atlasRevision = 0;
  std::vector<std::uint8_t> atlasRgba;  // the atlas as sent, kept for the next revision
  struct SpriteTexture {
    Ref<Object> owner;  // forgets the copy once the texture is gone
    GLuint id = 0;
    std::uint64_t version = 0;
  };
  std::unordered_map<const Object*, SpriteTexture> sprites;

  Gpu() {
    program = LinkProgram(kCanvasVertexSource, kCanvasFragmentSource, "UI canvas");
    projection = glGetUniformLocation(program, "u_Projection");
    glUseProgram(program);
    GLint units[kUnits];
    for (int i = 0; i < kUnits; ++i) units[i] = i;
    glUniform1iv(glGetUniformLocation(program, "u_Textures"), kUnits, units);
    glGenTextures(1, &atlas);
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    using Vertex = Frame::Vertex;
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribIPointer(3, 1, GL_INT, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, unit)));
    glBindVertexArray(0);
  }
  ~Gpu() {
    for (auto& [key, t] : sprites) glDeleteTextures(1, &t.id);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &atlas);
    glDeleteProgram(program);
  }

  // Sends the frame's mesh; the buffers keep their storage while it fits. The VAO is bound.
  void Upload(const Frame& frame) {
    const auto vertexBytesNow = static_cast<GLsizeiptr>(frame.vertices.size() * sizeof(Frame::Vertex));
    const auto indexBytesNow = static_cast<GLsizeiptr>(frame.indices.size() * sizeof(std::uint32_t));
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (vertexBytesNow > vertexBytes) {
      vertexBytes = vertexBytesNow + vertexBytesNow / 2;
      glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytesNow, frame.vertices.data());
    if (indexBytesNow > indexBytes) {
      indexBytes = indexBytesNow + indexBytesNow / 2;
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytesNow, frame.indices.data());
  }

  // Coverage as white with that alpha. Sent as RGBA: WebGL 2 has no texture swizzle to read a
  // one-channel texture so. Binds to the active unit.
  void UploadAtlas(const GlyphAtlas& a) {
    glBindTexture(GL_TEXTURE_2D, atlas);
    if (atlasRevision == a.Revision()) return;
    atlasRevision = a.Revision();
    const auto& coverage = a.Pixels();
    atlasRgba.resize(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
      atlasRgba[4 * i] = atlasRgba[4 * i + 1] = atlasRgba[4 * i + 2] = 255;
      atlasRgba[4 * i + 3] = coverage[i];
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, a.Width(), a.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, atlasRgba.data());
    SetSampling(GL_LINEAR);
  }

  // Sprite textures keep their rows top first, as sprites address them. Binds to the active unit.
  void BindSprite(const Texture& texture) {
    SpriteTexture& t = sprites[&texture];
    if (!t.id) {
      glGenTextures(1, &t.id);
      t.owner.Reset(const_cast<Texture*>(&texture));
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (t.version == texture.Version()) return;
    t.version = texture.Version();
    const Image& img = texture.GetImage();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    SetSampling(texture.Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
  }

  // Keys are plain addresses, so dead textures have to go before new ones are looked up; a new
  // object at a reused address would otherwise match the old copy.
  void ForgetDeadSprites() {
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (!it->second.owner.Get()) {
        glDeleteTextures(1, &it->second.id);
        it = sprites.erase(it);
      } else {
        ++it;
      }
    }
  }
};

CanvasRenderer::CanvasRenderer(Scene& scene) : scene_(scene) {}
CanvasRenderer::~CanvasRenderer() = default;

CanvasRenderer& CanvasRenderer::Of(Scene& scene) {
  if (auto* r = scene.GetService<CanvasRenderer>()) return *r;
  return *scene.AddService(std::make_unique<CanvasRenderer>(scene));
}

bool CanvasRenderer::Gather() {
  UiSystem& ui = UiSystem::Of(scene_);
  // A glyph atlas that starts over while a later canvas is built moves the glyphs of the earlier
  // ones: gather again, and those are built anew.
  for (int attempt = 0; attempt < 3; ++attempt) {
    entries_.clear();
    const auto generation = ui.Atlas().Generation();
    for (Canvas* canvas : canvases_) {
      const CanvasMeshCache::Entry& entry = meshes_.Get(*canvas, ui);
      if (!entry.mesh.indices.empty()) entries_.push_back(&entry);
    }
    if (ui.Atlas().Generation() == generation) break;
  }
  return !entries_.empty();
}

bool CanvasRenderer::Unchanged() const {
  if (forgot_ || entries_.size() != frame_->madeFrom.size()) return false;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (frame_->madeFrom[i] != std::make_pair(entries_[i], entries_[i]->version)) return false;
  return true;
}

// Each canvas's vertices follow the ones before, with each command's texture given a unit of the
// draw it falls into; a vertex that two commands of different textures share is copied.
void CanvasRenderer::Combine() {
  Frame& f = *frame_;
  f.vertices.clear();
  f.indices.clear();
  f.batches.clear();
  f.madeFrom.clear();
  forgot_ = false;
  for (const CanvasMeshCache::Entry* entry : entries_) {
    f.madeFrom.emplace_back(entry, entry->version);
    const UiMesh& mesh = entry->mesh;
    const auto base = static_cast<std::uint32_t>(f.vertices.size());
    for (const UiVertex& v : mesh.vertices) f.vertices.push_back({v.position, v.uv, v.color, Frame::kNoUnit});
    for (const UiDrawCommand& cmd : mesh.commands) {
      if (cmd.indexCount == 0) continue;
      // Anything that is not a texture draws from the glyph atlas.
      const auto* texture = dynamic_cast<const Texture*>(cmd.texture);
      Frame::Batch* batch = f.batches.empty() ? nullptr : &f.batches.back();
      int unit = -1;
      for (int u = 0; batch && u < batch->textureCount && unit < 0; ++u)
        if (batch->textures[u] == texture) unit = u;
      if (unit < 0) {
        if (!batch || batch->textureCount == kUnits) {
          batch = &f.batches.emplace_back();
          batch->firstIndex = static_cast<std::uint32_t>(f.indices.size());
        }
        unit = batch->textureCount++;
        batch->textures[unit] = texture;
      }
      const std::int32_t u = unit;
      for (std::uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; ++i) {
        std::uint32_t at = base + mesh.indices[i];
        if (f.vertices[at].unit == Frame::kNoUnit) {
          f.vertices[at].unit = u;
        } else if (f.vertices[at].unit != u) {
          Frame::Vertex copy = f.vertices[at];
          copy.unit = u;
          at = static_cast<std::uint32_t>(f.vertices.size());
          f.vertices.push_back(copy);
        }
        f.indices.push_back(at);
      }
      batch->indexCount += cmd.indexCount;
    }
  }
}

void CanvasRenderer::Render(glm::ivec2 size) {
  lastDrawCalls_ = 0;
  lastUploads_ = 0;
  UiSystem& ui = UiSystem::Of(scene_);
  meshes_.Sweep([this](const CanvasMeshCache::Entry&) { forgot_ = true; });
  ui.SortedCanvases(canvases_);
  if (canvases_.empty()) return;
  if (!gpu_) {
    gpu_ = std::make_unique<Gpu>();
    frame_ = std::make_unique<Frame>();
  }
  gpu_->ForgetDeadSprites();
  if (!Gather()) return;
  const bool changed = !Unchanged();
  if (changed) {
    for (const CanvasMeshCache::Entry* entry : entries_) {
      bool same = false;
      for (const auto& [was, version] : frame_->madeFrom) same = same || (was == entry && version == entry->version);
      lastUploads_ += !same;
    }
    Combine();
  }

  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(gpu_->program);
  const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y));
  glUniformMatrix4fv(gpu_->projection, 1, GL_FALSE, glm::value_ptr(projection));
  glBindVertexArray(gpu_->vao);
  if (changed) gpu_->Upload(*frame_);

  for (const Frame::Batch& batch : frame_->batches) {
    for (int u = 0; u < batch.textureCount; ++u) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u));
      if (batch.textures[u]) {
        gpu_->BindSprite(*batch.textures[u]);
      } else {
        gpu_->UploadAtlas(ui.Atlas());
      }
    }
    gl::DrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(batch.firstIndex) * sizeof(std::uint32_t)));
    ++lastDrawCalls_;
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
}

}  // namespace engine
