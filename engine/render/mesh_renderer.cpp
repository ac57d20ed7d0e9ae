/*
 * Hands the mesh to the draw collector as a single instance, with its matrix and the material's
 * colour.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/builtin_resources.h"
#include "engine/render/draw_collector.h"
#include "engine/serialize/type_builder.h"

namespace engine {

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Base<Renderer>();
  t.Field("mesh", &MeshRenderer::mesh_);
}

Bounds MeshRenderer::WorldBounds() const {
  // The bounds use the same render matrix as Collect, so they match where the mesh is drawn.
  if (!mesh_ || mesh_->TriangleCount() == 0) return {};
  return mesh_->GetBounds().Transformed(GetTransform()->RenderMatrix());
}

void MeshRenderer::Collect(DrawCollector& out) {
  if (!mesh_) return;
  const Material& m = DrawMaterial(*BuiltinResources::Get().defaultMaterial);
  if (m.IsTransparent() && m.MainColor().a <= 0) return;  // nothing would show
  const glm::mat4& world = GetTransform()->RenderMatrix();
  // Column 3 of the matrix is its translation, the object's drawn position.
  InstanceData* d = out.Add(*mesh_, m, 1, castShadows_, glm::vec3(world[3]), SortingOrder());
  d->model = world;
  d->color = m.MainColor().ToVec4();
}

}  // namespace engine
