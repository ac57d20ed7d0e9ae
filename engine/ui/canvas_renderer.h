#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/scene.h"
#include "engine/ui/ui_mesh.h"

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

  // Draws into a framebuffer of `size` pixels.
  void Render(glm::ivec2 size);
  int LastDrawCalls() const { return lastDrawCalls_; }

 private:
  struct Gpu;
  Scene& scene_;
  std::unique_ptr<Gpu> gpu_;
  UiMesh mesh_;
  int lastDrawCalls_ = 0;
};

}  // namespace engine
