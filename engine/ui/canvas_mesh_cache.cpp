/*
 * Hands out a canvas's mesh, rebuilding it unless the inputs described for this call match those
 * recorded for the last build. Describing and building both read the graphics that Get has just
 * collected into a shared scratch list, so collecting comes first. A graphic that can't describe
 * its inputs makes its canvas rebuild on every call.
 */
#include "engine/ui/canvas_mesh_cache.h"

#include "engine/ui/canvas.h"
#include "engine/ui/font_library.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {

const CanvasMeshCache::Entry& CanvasMeshCache::Get(Canvas& canvas, UiSystem& ui) {
  Entry* entry = nullptr;
  for (const auto& e : entries_) {
    if (e->canvas.Get() == &canvas) {
      entry = e.get();
      break;
    }
  }
  if (!entry) {
    entries_.push_back(std::make_unique<Entry>());
    entry = entries_.back().get();
    entry->canvas.Reset(&canvas);
  }

  items_.clear();
  CanvasBatcher::Collect(canvas, items_);
  const bool known = Describe(canvas, ui, entry->inputs);
  if (known && entry->known && entry->inputs.Same()) return *entry;
  entry->inputs.End();

  // Read before Build, as a generation changed by it would make the next call rebuild an unchanged
  // mesh.
  const std::uint64_t generation = ui.Atlas().Generation();
  CanvasBatcher::Build(canvas, items_, ui, entry->mesh);
  // The atlas grew while building: the inputs name it as it is now.
  if (known && ui.Atlas().Generation() != generation) {
    Describe(canvas, ui, entry->inputs);
    entry->inputs.End();
  }
  entry->known = known;
  ++entry->version;
  ++rebuilds_;
  return *entry;
}

bool CanvasMeshCache::Describe(const Canvas& canvas, UiSystem& ui, MeshInputs& out) const {
  out.Begin();
  out.Add(ui.Atlas().Generation());
  out.Add(ui.Fonts().Generation());
  out.Add(canvas.ScaleFactor());
  bool known = true;
  for (const CanvasBatcher::Item& item : items_) {
    out.Add(static_cast<const Graphic*>(item.graphic));
    out.Add(item.layout.rect);
    out.Add(item.layout.toScreen);
    // The call stands left of && so that every graphic adds its inputs even after one has failed.
    known = item.graphic->DescribeMeshInputs(out) && known;
  }
  return known;
}

}  // namespace engine
