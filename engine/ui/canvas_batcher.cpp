#include "engine/ui/canvas_batcher.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

struct Walker {
  const Canvas& root;
  std::vector<Graphic*>& out;

  void Visit(const GameObject& go) {
    if (!go.ActiveInHierarchy()) return;
    if (&go != root.GetGameObject()) {
      const Canvas* nested = go.GetComponent<Canvas>();
      if (nested && nested->IsSortingRoot()) return;
      if (nested && !nested->Enabled()) return;
    }
    for (const auto& c : go.Components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (g && g->Enabled()) out.push_back(g);
    }
    for (std::size_t i = 0; i < go.ChildCount(); ++i) Visit(*go.GetChild(i));
  }
};

}  // namespace

void CanvasBatcher::CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) {
  if (const GameObject* go = canvas.GetGameObject()) Walker{canvas, out}.Visit(*go);
}

void CanvasBatcher::Build(Canvas& canvas, UiSystem& ui, UiMesh& mesh) {
  std::vector<Graphic*> graphics;
  CollectGraphics(canvas, graphics);
  const float scale = canvas.ScaleFactor();
  // A glyph atlas that grows or starts over mid-build moves glyphs drawn earlier: build again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    mesh.Clear();
    const auto generation = ui.Atlas().Generation();
    UiMeshBuilder builder(mesh);
    for (Graphic* g : graphics) {
      const RectTransform* rt = g->GetRectTransform();
      if (!rt) continue;
      GraphicContext ctx{rt->ComputeLayout(), scale, &ui};
      builder.SetTransform(ctx.layout.toScreen);
      g->PopulateMesh(builder, ctx);
    }
    if (ui.Atlas().Generation() == generation) return;
  }
}

}  // namespace engine
