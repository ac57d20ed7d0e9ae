/*
 * Draws the scene's UI into the current framebuffer. Each frame Render takes the sorted canvases
 * from the UI system, builds them one at a time into a shared mesh, uploads that mesh and issues
 * one draw call per command. The GL objects live in Gpu, made at the first frame that has a
 * canvas; it also holds GPU copies of the glyph atlas and the sprite textures, uploaded again only
 * when their revision or version differs. A GL context must be current when Render runs and when a
 * renderer that has drawn is destroyed.
 */
#include "engine/ui/canvas_renderer.h"

#include <GLES3/gl3.h>

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/gl_program.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_batcher.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Acts on the texture bound to GL_TEXTURE_2D, so bind first. GL's default minifying filter expects
// mipmaps; with only level 0 uploaded, the texture would be incomplete without this.
void SetSampling(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

struct CanvasRenderer::Gpu {
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint projection = -1, sampler = -1;
  GLuint atlas = 0;
  std::uint64_t atlasRevision = 0;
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
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The index buffer binding is part of the vertex array's state, so Render gets it back by
    // binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so vbo has to
    // be bound before these.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    glGenTextures(1, &atlas);
  }
  ~Gpu() {
    for (auto& [key, t] : sprites) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &atlas);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
  }

  // Coverage in the red channel, read as white with that alpha.
  void UploadAtlas(const GlyphAtlas& a) {
    // Bound before the revision check because callers rely on the atlas being bound even when
    // nothing is uploaded.
    glBindTexture(GL_TEXTURE_2D, atlas);
    if (atlasRevision == a.Revision()) return;
    atlasRevision = a.Revision();
    // Rows are tightly packed single bytes. With the default alignment of 4, a row 5 pixels wide
    // would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.Width(), a.Height(), 0, GL_RED, GL_UNSIGNED_BYTE, a.Pixels().data());
    SetSampling(GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  }

  // Sprite textures keep their rows top first, as sprites address them.
  void BindSprite(const Object* object) {
    const auto* texture = dynamic_cast<const Texture*>(object);
    if (!texture) {
      glBindTexture(GL_TEXTURE_2D, atlas);
      return;
    }
    // A first lookup inserts an entry with id 0, which marks that its GL texture is still to be
    // made.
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

  // Runs before drawing, so an entry whose owner is gone is not found again by a new object at the
  // same address.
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
// Defined here because unique_ptr needs the complete Gpu type to delete it.
CanvasRenderer::~CanvasRenderer() = default;

CanvasRenderer& CanvasRenderer::Of(Scene& scene) {
  if (auto* r = scene.GetService<CanvasRenderer>()) return *r;
  return *scene.AddService(std::make_unique<CanvasRenderer>(scene));
}

void CanvasRenderer::Render(glm::ivec2 size) {
  // Reset before the early return, so a frame without canvases reports 0 draw calls.
  lastDrawCalls_ = 0;
  UiSystem& ui = UiSystem::Of(scene_);
  const std::vector<Canvas*> canvases = ui.SortedCanvases();
  if (canvases.empty()) return;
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
  // Alpha has its own source factor so that coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5 *
  // 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(gpu_->program);
  // Canvas units are framebuffer pixels, with the origin at the bottom left and y up.
  const glm::mat4 projection = glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y));
  glUniformMatrix4fv(gpu_->projection, 1, GL_FALSE, glm::value_ptr(projection));
  glUniform1i(gpu_->sampler, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(gpu_->vao);

  for (Canvas* canvas : canvases) {
    CanvasBatcher::Build(*canvas, ui, mesh_);
    if (mesh_.indices.empty()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.vertices.size() * sizeof(UiVertex)),
                 mesh_.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.indices.size() * sizeof(std::uint32_t)),
                 mesh_.indices.data(), GL_STREAM_DRAW);
    // Comes after Build, so an atlas revision that changed while the mesh was built is uploaded
    // before the first draw.
    gpu_->UploadAtlas(ui.Atlas());
    for (const UiDrawCommand& cmd : mesh_.commands) {
      if (cmd.texture) {
        gpu_->BindSprite(cmd.texture);
      } else {
        // Mostly a rebind, since the command before may have left a sprite bound.
        gpu_->UploadAtlas(ui.Atlas());
      }
      // With an index buffer bound the last argument is a byte offset: firstIndex 6 becomes 24.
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
