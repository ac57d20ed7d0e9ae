/*
 * Turns the cameras, lights and renderers registered with a scene into a RenderFrame. BuildFrame
 * empties the frame, orders the cameras by depth and runs BuildCamera for each, which culls
 * renderers, lets the visible ones fill the collector, sorts the collected items, merges
 * neighbours into instanced commands and closes with a CameraPass. All cameras append to the same
 * frame vectors, so passes and commands refer to their data by offset and count. The frame is a
 * member that is reused, so the returned reference shows new contents after the next BuildFrame.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace engine {

SceneRenderer& SceneRenderer::Of(Scene& scene) {
  if (SceneRenderer* r = scene.GetService<SceneRenderer>()) return *r;
  return *scene.AddService(std::make_unique<SceneRenderer>());
}

SceneRenderer* SceneRenderer::Find(const Scene& scene) { return scene.GetService<SceneRenderer>(); }

// A non-negative registryIndex_ means already registered, which makes a second Add harmless. The
// index is the renderer's slot in renderers_ and lets Remove work without a search.
void SceneRenderer::Add(Renderer* r) {
  if (r->registryIndex_ >= 0) return;
  r->registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(r);
}

// Moves the last renderer into the freed slot, so order is not kept: removing B from [A, B, C]
// leaves [A, C] with C at index 1. A renderer whose slot does not hold it is ignored. The -1 is
// written last because r may itself be the last entry, whose index was just set to i.
void SceneRenderer::Remove(Renderer* r) {
  const int i = r->registryIndex_;
  if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[static_cast<std::size_t>(i)] != r) return;
  Renderer* last = renderers_.back();
  renderers_[static_cast<std::size_t>(i)] = last;
  last->registryIndex_ = i;
  renderers_.pop_back();
  r->registryIndex_ = -1;
}

namespace {
template <class T>
void AddOnce(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
// Keeps the order of the rest, which decides MainCamera's fallback and the drawing order of
// cameras with equal depth.
template <class T>
void RemoveFrom(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

void SceneRenderer::AddCamera(Camera* c) { AddOnce(cameras_, c); }
void SceneRenderer::RemoveCamera(Camera* c) { RemoveFrom(cameras_, c); }
void SceneRenderer::AddLight(Light* l) { AddOnce(lights_, l); }
void SceneRenderer::RemoveLight(Light* l) { RemoveFrom(lights_, l); }

// The earliest registered camera with the tag wins; without one the first camera stands in, and
// nullptr means there are none.
Camera* SceneRenderer::MainCamera() const {
  for (Camera* c : cameras_)
    if (c->GetGameObject()->Tag() == "MainCamera") return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

LightSetup SceneRenderer::CurrentLight() const {
  LightSetup s;
  const Light* light = MainLight();
  if (!light) {
    s.toLight = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
    return s;
  }
  const glm::vec3 travel = glm::normalize(light->GetTransform()->Forward());
  s.toLight = -travel;
  s.color = glm::vec3(light->GetColor().r, light->GetColor().g, light->GetColor().b) * light->Intensity();
  const Color a = light->AmbientColor();
  s.ambient = glm::vec3(a.r, a.g, a.b);
  // Flatten along the light onto y = h; a light that does not shine downward casts none.
  s.shadows = light->Shadows() && travel.y < -0.05f;
  if (s.shadows) {
    const float h = light->ShadowPlaneHeight() + 0.01f;
    // Sliding a point along the light to height h gives x + kx * (h - y), and likewise for z; the
    // matrix, indexed column first, stores exactly that. With travel (0.6, -0.8, 0) kx is -0.75,
    // so for h = 0.01 the point (0, 2.01, 0) lands at (1.5, 0.01, 0). The test on travel.y above
    // also keeps this division away from zero.
    const float kx = travel.x / travel.y, kz = travel.z / travel.y;
    glm::mat4 m(1.0f);
    m[1][0] = -kx;
    m[1][1] = 0;
    m[1][2] = -kz;
    m[3][0] = kx * h;
    m[3][1] = h;
    m[3][2] = kz * h;
    s.shadowProjection = m;
    s.shadowColor = light->ShadowColor().ToVec4();
  }
  return s;
}

const RenderFrame& SceneRenderer::BuildFrame(glm::ivec2 size) {
  frame_.Clear();
  // At least 1 by 1, because BuildCamera divides by the height for the aspect ratio.
  frame_.target = glm::max(size, glm::ivec2(1));
  stats_ = {};
  cameraOrder_ = cameras_;
  // By depth, keeping the order of equal ones; an insertion sort needs no buffer, and there are few.
  for (std::size_t i = 1; i < cameraOrder_.size(); ++i)
    for (std::size_t j = i; j > 0 && cameraOrder_[j]->Depth() < cameraOrder_[j - 1]->Depth(); --j)
      std::swap(cameraOrder_[j], cameraOrder_[j - 1]);
  for (const Camera* c : cameraOrder_) BuildCamera(*c, frame_.target);
  stats_.drawCalls = static_cast<int>(frame_.commands.size());
  stats_.instances = static_cast<int>(frame_.instances.size());
  return frame_;
}

void SceneRenderer::BuildCamera(const Camera& camera, glm::ivec2 size) {
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  const glm::mat4 viewProjection = camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
  const Transform* ct = camera.GetTransform();
  const Frustum frustum(viewProjection);

  CameraPass pass;
  pass.viewProjection = viewProjection;
  pass.position = ct->RenderPosition();
  pass.clearColor = camera.BackgroundColor().ToVec4();
  pass.clearColorBuffer = camera.ClearFlags() == CameraClearFlags::SolidColor;
  pass.clearDepth = camera.ClearFlags() != CameraClearFlags::Nothing;
  pass.light = CurrentLight();
  pass.firstCommand = static_cast<std::uint32_t>(frame_.commands.size());

  collector_.Begin({pass.position, ct->RenderRotation(), viewProjection});
  for (Renderer* r : renderers_) {
    const Bounds b = r->WorldBounds();
    // Nothing to draw, so it counts as neither culled nor visible.
    if (b.Empty()) continue;
    if (!frustum.Intersects(b)) {
      ++stats_.culledRenderers;
      continue;
    }
    ++stats_.visibleRenderers;
    r->Collect(collector_);
  }

  std::vector<DrawCollector::Item>& items = collector_.Items();
  // Opaque runs group by mesh first, so the batches of one mesh sit side by side and their shadows
  // (which ignore materials) can be drawn as one.
  std::sort(items.begin(), items.end(), [](const DrawCollector::Item& a, const DrawCollector::Item& b) {
    // Sorting moves the items alone; their first offsets still index the collector's instances,
    // which stay in place. Transparent items put draw order before batching, so at equal
    // sortingOrder depth 9 comes before depth 3. Comparing first at the end settles ties, since
    // std::sort is not stable.
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue >= kTransparentQueue) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (a.depth != b.depth) return a.depth > b.depth;  // far first
      if (a.key != b.key) return a.key < b.key;
      return a.first < b.first;
    }
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.castShadows != b.castShadows) return a.castShadows < b.castShadows;
    if (a.key != b.key) return a.key < b.key;
    return a.first < b.first;
  });

  // Merge runs into draws; opaque draws are followed by their shadows, then the transparent ones.
  const std::vector<InstanceData>& source = collector_.Instances();
  // One entry for each command this camera adds before shadows are inserted, indexed from
  // pass.firstCommand.
  batchCastsShadow_.clear();
  std::size_t firstTransparent = frame_.commands.size();
  bool sawTransparent = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const DrawCollector::Item& it = items[i];
    const bool transparent = it.queue >= kTransparentQueue;
    if (transparent && !sawTransparent) {
      sawTransparent = true;
      firstTransparent = frame_.commands.size();
    }
    bool merged = false;
    // Extending the last command works because instances are appended in item order, so its range
    // ends where the new ones begin: compatible items of 3 and 2 instances become one draw of 5.
    // The size test keeps a camera from extending a command of the previous one.
    if (i > 0 && frame_.commands.size() > pass.firstCommand) {
      const DrawCollector::Item& prev = items[i - 1];
      DrawCommand& last = frame_.commands.back();
      if (prev.mesh == it.mesh && prev.key == it.key && prev.castShadows == it.castShadows &&
          (prev.queue >= kTransparentQueue) == transparent && prev.sortingOrder == it.sortingOrder &&
          (prev.material == it.material || prev.material->SameBatchState(*it.material))) {
        last.instanceCount += it.count;
        merged = true;
      }
    }
    if (!merged) {
      DrawCommand cmd;
      cmd.mesh = it.mesh;
      cmd.material = it.material;
      cmd.firstInstance = static_cast<std::uint32_t>(frame_.instances.size());
      cmd.instanceCount = it.count;
      cmd.pass = transparent ? DrawPass::Transparent : DrawPass::Opaque;
      frame_.commands.push_back(cmd);
      batchCastsShadow_.push_back(it.castShadows);
    }
    const std::size_t at = frame_.instances.size();
    frame_.instances.insert(frame_.instances.end(), source.begin() + it.first, source.begin() + it.first + it.count);
    // The ramp row is stored per instance, so instances within one draw need not share a ramp.
    if (const ShaderProperty* ramp =
            it.material->GetShader() ? it.material->GetShader()->PerInstanceTexture() : nullptr) {
      const float row = static_cast<float>(RampRow(it.material->GetTexture(ramp->name).get()));
      for (std::size_t k = at; k < frame_.instances.size(); ++k) frame_.instances[k].params.x = row;
    }
    stats_.triangles += static_cast<int>(it.mesh->TriangleCount() * it.count);
  }
  if (!sawTransparent) firstTransparent = frame_.commands.size();

  if (pass.light.shadows) {
    std::vector<DrawCommand>& shadows = shadowScratch_;
    shadows.clear();
    // Shadows reuse the opaque instances, and neighbouring ranges of one mesh join even across
    // materials: commands covering instances 0-2 and 3-4 give one shadow draw of 5. A skipped
    // non-caster leaves a gap in the range and so starts a new draw.
    for (std::size_t c = pass.firstCommand; c < firstTransparent; ++c) {
      if (!batchCastsShadow_[c - pass.firstCommand]) continue;
      const DrawCommand& cmd = frame_.commands[c];
      if (!shadows.empty() && shadows.back().mesh == cmd.mesh &&
          shadows.back().firstInstance + shadows.back().instanceCount == cmd.firstInstance) {
        shadows.back().instanceCount += cmd.instanceCount;
        continue;
      }
      DrawCommand s = cmd;
      s.pass = DrawPass::Shadow;
      shadows.push_back(s);
    }
    stats_.shadowDrawCalls += static_cast<int>(shadows.size());
    // Inserting moves the transparent commands back but leaves their instance offsets valid. The
    // pass's command count is taken afterwards so that it includes the shadows.
    frame_.commands.insert(frame_.commands.begin() + static_cast<std::ptrdiff_t>(firstTransparent), shadows.begin(),
                           shadows.end());
  }
  pass.commandCount = static_cast<std::uint32_t>(frame_.commands.size()) - pass.firstCommand;
  frame_.passes.push_back(pass);
}

// Rows are handed out on first use and shared by all cameras of the frame. A null texture gets a
// row of its own, which stands for the default ramp.
int SceneRenderer::RampRow(const Texture* ramp) {
  for (std::size_t i = 0; i < frame_.ramps.size(); ++i)
    if (frame_.ramps[i] == ramp) return static_cast<int>(i);
  frame_.ramps.push_back(ramp);
  return static_cast<int>(frame_.ramps.size() - 1);
}

}  // namespace engine
