#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

// Draws a mesh at its object's transform. Renderers with the same mesh and batch-equal materials
// are drawn together in one instanced call.
class MeshRenderer : public Renderer {
 public:
  static void Describe(TypeBuilder<MeshRenderer>& t);

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  Bounds WorldBounds() const override;
  void Collect(DrawCollector& out) override;

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
