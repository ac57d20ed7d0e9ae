#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/canvas_mesh_cache.h"

namespace engine {

// Draws a scene's canvases with OpenGL ES 3.0 over what is in the current framebuffer, back to
// front, one mesh per canvas: the glyph atlas (text and plain fills) and sprite textures, alpha
// blended, no depth. Needs the GL context current; the platform calls it after the world and
// before the debug overlay. Headless runs never make one.
class CanvasRenderer final : public SceneService {
 public:
  explicit CanvasRenderer(Scene& scene);
  ~CanvasRenderer() override;

  static CanvasRenderer& Of(Scene& scene);

  // Draws into a framebuffer of `size` pixels. A canvas's mesh is built and uploaded again only when
  // something on it changed.
  void Render(glm::ivec2 size);
  int LastDrawCalls() const { return lastDrawCalls_; }
  // Canvas meshes the last Render uploaded.
  int LastUploads() const { return lastUploads_; }

 private:
  struct Gpu;
  Scene& scene_;
  std::unique_ptr<Gpu> gpu_;
  CanvasMeshCache meshes_;
  std::vector<Canvas*> canvases_;
  int lastDrawCalls_ = 0;
  int lastUploads_ = 0;
};

}  // namespace engine
