#include "engine/gl/canvas_renderer.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/gl/gl_program.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

void SetSampling(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

struct CanvasRenderer::Gpu {
  // One canvas's mesh on the GPU.
  struct Buffers {
    const CanvasMeshCache::Entry* entry = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;  // of the mesh uploaded
    GLsizeiptr vertexBytes = 0, indexBytes = 0;
  };
  std::vector<Buffers> buffers;
  GLuint program = 0;
  GLint projection = -1, sampler = -1;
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
    program = LinkProgram(kOverlayVertexSource, kOverlayFragmentSource, "UI canvas");
    projection = glGetUniformLocation(program, "u_Projection");
    sampler = glGetUniformLocation(program, "u_Texture");
    glGenTextures(1, &atlas);
  }
  ~Gpu() {
    for (auto& [key, t] : sprites) glDeleteTextures(1, &t.id);
    for (Buffers& b : buffers) Delete(b);
    glDeleteTextures(1, &atlas);
    glDeleteProgram(program);
  }

  Buffers& BuffersOf(const CanvasMeshCache::Entry& entry) {
    for (Buffers& b : buffers)
      if (b.entry == &entry) return b;
    Buffers& b = buffers.emplace_back();
    b.entry = &entry;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    return b;
  }
  static void Delete(Buffers& b) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
    glDeleteVertexArrays(1, &b.vao);
  }
  void Forget(const CanvasMeshCache::Entry& entry) {
    for (std::size_t i = 0; i < buffers.size(); ++i) {
      if (buffers[i].entry != &entry) continue;
      Delete(buffers[i]);
      buffers[i] = buffers.back();
      buffers.pop_back();
      return;
    }
  }
  // Sends a mesh built anew; buffers keep their storage while the mesh fits.
  static bool Upload(Buffers& b, const UiMesh& mesh, std::uint64_t version) {
    if (b.version == version) return false;
    b.version = version;
    const auto vertexBytes = static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(UiVertex));
    const auto indexBytes = static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t));
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    if (vertexBytes > b.vertexBytes) {
      b.vertexBytes = vertexBytes + vertexBytes / 2;
      glBufferData(GL_ARRAY_BUFFER, b.vertexBytes, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, mesh.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    if (indexBytes > b.indexBytes) {
      b.indexBytes = indexBytes + indexBytes / 2;
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, b.indexBytes, nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, mesh.indices.data());
    return true;
  }

  // Coverage as white with that alpha. Sent as RGBA: WebGL 2 has no texture swizzle to read a
  // one-channel texture so.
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

  // Sprite textures keep their rows top first, as sprites address them.
  void BindSprite(const Object* object) {
    const auto* texture = dynamic_cast<const Texture*>(object);
    if (!texture) {
      glBindTexture(GL_TEXTURE_2D, atlas);
      return;
    }
    SpriteTexture& t = sprites[object];
    if (!t.id) {
      glGenTextures(1, &t.id);
      t.owner.Reset(const_cast<Object*>(object));
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (t.version == texture->Version()) return;
    t.version = texture->Version();
    const Image& img = texture->GetImage();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    SetSampling(texture->Filter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
  }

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

void CanvasRenderer::Render(glm::ivec2 size) {
  lastDrawCalls_ = 0;
  lastUploads_ = 0;
  UiSystem& ui = UiSystem::Of(scene_);
  if (gpu_) meshes_.Sweep([this](const CanvasMeshCache::Entry& e) { gpu_->Forget(e); });
  ui.SortedCanvases(canvases_);
  if (canvases_.empty()) return;
  if (!gpu_) gpu_ = std::make_unique<Gpu>();
  gpu_->ForgetDeadSprites();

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
  glUniform1i(gpu_->sampler, 0);
  glActiveTexture(GL_TEXTURE0);

  for (Canvas* canvas : canvases_) {
    const CanvasMeshCache::Entry& entry = meshes_.Get(*canvas, ui);
    const UiMesh& mesh = entry.mesh;
    if (mesh.indices.empty()) continue;
    Gpu::Buffers& buffers = gpu_->BuffersOf(entry);
    glBindVertexArray(buffers.vao);
    lastUploads_ += Gpu::Upload(buffers, mesh, entry.version);
    gpu_->UploadAtlas(ui.Atlas());
    for (const UiDrawCommand& cmd : mesh.commands) {
      if (cmd.texture) {
        gpu_->BindSprite(cmd.texture);
      } else {
        gpu_->UploadAtlas(ui.Atlas());
      }
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cmd.firstIndex) * sizeof(std::uint32_t)));
      ++lastDrawCalls_;
    }
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
}

}  // namespace engine
