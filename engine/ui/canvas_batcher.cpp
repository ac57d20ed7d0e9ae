/*
 * Flattens a canvas's object tree into a back-to-front list of graphics with layouts, then has
 * each graphic add its triangles to one mesh. The walk is depth first and hands each object's
 * layout down to its children. Build also accepts a list collected earlier, so a caller can
 * inspect the items before paying for the mesh. Items hold plain pointers, so a list must be used
 * before its graphics can be destroyed.
 */
#include "engine/ui/canvas_batcher.h"

#include <typeinfo>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

struct Walker {
  const Canvas& root;
  std::vector<CanvasBatcher::Item>& out;

  void Visit(const GameObject& go, const RectTransform::Layout& parent) {
    if (!go.ActiveInHierarchy()) return;
    // One pass over the components; exact type checks first, they are much cheaper than casts.
    const RectTransform* rt = nullptr;
    const Canvas* nested = nullptr;
    // Marks where this object's graphics start. They are pushed before the loop has seen every
    // component, so the tail of the list is given its layout, or dropped, afterwards.
    const std::size_t firstGraphic = out.size();
    for (const auto& c : go.Components()) {
      const Component& component = *c;
      const std::type_info& type = typeid(component);
      if (type == typeid(Transform)) continue;
      if (type == typeid(RectTransform)) {
        rt = static_cast<const RectTransform*>(c.get());
      } else if (type == typeid(Canvas)) {
        nested = static_cast<const Canvas*>(c.get());
      } else if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->Enabled()) {
        out.push_back({g, {}});
      }
    }
    RectTransform::Layout layout = parent;
    if (&go == root.GetGameObject()) {
      // The root computes its own layout; the empty one passed in by Collect remains only when the
      // root has no RectTransform.
      if (rt) layout = rt->ComputeLayout();
    } else {
      // Returning here leaves out the whole subtree, not just this object's graphics. An enabled
      // nested canvas without overrideSorting carries on and is drawn inline.
      if (nested && (nested->IsSortingRoot() || !nested->Enabled())) {
        out.resize(firstGraphic);
        return;
      }
      if (rt) layout = RectTransform::ChildLayout(*rt, parent);
    }
    // Without a RectTransform the object's own graphics are dropped, but its children are still
    // visited, using the layout of the parent above.
    if (!rt) out.resize(firstGraphic);
    for (std::size_t i = firstGraphic; i < out.size(); ++i) out[i].layout = layout;
    for (std::size_t i = 0; i < go.ChildCount(); ++i) Visit(*go.GetChild(i), layout);
  }
};

}  // namespace

void CanvasBatcher::Collect(const Canvas& canvas, std::vector<Item>& out) {
  if (const GameObject* go = canvas.GetGameObject()) Walker{canvas, out}.Visit(*go, RectTransform::Layout{});
}

void CanvasBatcher::CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out) {
  std::vector<Item> items;
  Collect(canvas, items);
  for (const Item& i : items) out.push_back(i.graphic);
}

void CanvasBatcher::Build(Canvas& canvas, UiSystem& ui, UiMesh& mesh) {
  std::vector<Item> items;
  Collect(canvas, items);
  Build(canvas, items, ui, mesh);
}

void CanvasBatcher::Build(const Canvas& canvas, const std::vector<Item>& items, UiSystem& ui, UiMesh& mesh) {
  const float scale = canvas.ScaleFactor();
  // A glyph atlas that grows or starts over mid-build moves glyphs drawn earlier: build again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    mesh.Clear();
    const auto generation = ui.Atlas().Generation();
    UiMeshBuilder builder(mesh);
    for (const Item& item : items) {
      GraphicContext ctx{item.layout, scale, &ui};
      builder.SetTransform(ctx.layout.toScreen);
      item.graphic->PopulateMesh(builder, ctx);
    }
    // An unchanged generation means the glyphs placed in this pass are still where the mesh says.
    // After three attempts the last mesh is kept, which bounds the work.
    if (ui.Atlas().Generation() == generation) return;
  }
}

}  // namespace engine
