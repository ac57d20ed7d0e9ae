#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/scene.h"
#include "engine/render/draw_collector.h"
#include "engine/render/render_frame.h"

namespace engine {

class Renderer;
class Camera;
class Light;
class Texture;

struct RenderStats {
  int drawCalls = 0;  // instanced draws, shadows included
  int shadowDrawCalls = 0;
  int instances = 0;
  int triangles = 0;
  int visibleRenderers = 0;
  int culledRenderers = 0;
};

// The renderer of one scene: knows its enabled renderers, cameras and lights, and turns them into a
// frame's draw list. Per camera: cull by bounds, collect, sort (opaque by mesh and batch, transparent
// by sorting order, then back to front), merge runs of one mesh with batch-equal materials into
// single instanced draws, then add one planar shadow draw per shadow-casting opaque mesh. Works
// without any GPU (headless, benchmarks); a graphics device draws the list.
class SceneRenderer final : public SceneService {
 public:
  // The scene's renderer, made on first use.
  static SceneRenderer& Of(Scene& scene);
  static SceneRenderer* Find(const Scene& scene);

  void Add(Renderer* r);
  // Room for `more` renderers than are registered now (those of pooled objects, say).
  void Reserve(std::size_t more) { renderers_.reserve(renderers_.size() + more); }
  void Remove(Renderer* r);
  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  void AddLight(Light* l);
  void RemoveLight(Light* l);

  const std::vector<Renderer*>& Renderers() const { return renderers_; }
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  Camera* MainCamera() const;
  // The light the scene is lit by: the first enabled one.
  Light* MainLight() const { return lights_.empty() ? nullptr : lights_.front(); }

  // Builds the draw list for a target of `size` pixels.
  const RenderFrame& BuildFrame(glm::ivec2 size);

  const RenderFrame& Frame() const { return frame_; }
  const RenderStats& Stats() const { return stats_; }

 private:
  void BuildCamera(const Camera& camera, glm::ivec2 size);
  LightSetup CurrentLight() const;
  int RampRow(const Texture* ramp);

  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Camera*> cameraOrder_;
  DrawCollector collector_;
  std::vector<bool> batchCastsShadow_;
  std::vector<DrawCommand> shadowScratch_;
  RenderFrame frame_;
  RenderStats stats_;
};

}  // namespace engine
