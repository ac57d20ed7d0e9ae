#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/canvas_mesh_cache.h"

namespace engine {

// Draws a scene's canvases with OpenGL ES 3.0 over what is in the current framebuffer, back to
// front: the glyph atlas (text and plain fills) and sprite textures, alpha blended, no depth. Every
// canvas's triangles go into one mesh, in drawing order, and each triangle names the texture unit
// it samples, so one draw call covers as many canvases and textures as there are units to bind
// (eight): the whole interface is one or two draws. Needs the GL context current; the platform
// calls it after the world and before the debug overlay. Headless runs never make one.
class CanvasRenderer final : public SceneService {
 public:
  explicit CanvasRenderer(Scene& scene);
  ~CanvasRenderer() override;

  static CanvasRenderer& Of(Scene& scene);

  // Draws into a framebuffer of `size` pixels. A canvas's mesh is built again only when something
  // on it changed, and the frame's mesh is sent to the GPU again only when a canvas's did.
  void Render(glm::ivec2 size);
  int LastDrawCalls() const { return lastDrawCalls_; }
  // Canvas meshes the last Render found changed (and so sent again, with the rest of the frame's).
  int LastUploads() const { return lastUploads_; }

 private:
  struct Gpu;
  struct Frame;
  // Gathers the canvases' meshes, in drawing order, into entries_; false when none draws anything.
  bool Gather();
  // Whether entries_ are what the frame's mesh was made from.
  bool Unchanged() const;
  void Combine();

  Scene& scene_;
  std::unique_ptr<Gpu> gpu_;
  std::unique_ptr<Frame> frame_;
  CanvasMeshCache meshes_;
  std::vector<Canvas*> canvases_;
  std::vector<const CanvasMeshCache::Entry*> entries_;
  bool forgot_ = false;  // an entry went away since the frame's mesh was made
  int lastDrawCalls_ = 0;
  int lastUploads_ = 0;
};

}  // namespace engine
