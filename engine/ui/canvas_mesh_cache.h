#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/canvas_batcher.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Canvas;
class UiSystem;

// The meshes of a scene's canvases, each kept until something it draws changes: which graphics
// it holds and whether they are on, their layouts (anchors, sizes, the screen), what each draws
// from (text, colour, sprite, fill, font size...), the glyph atlas, or the fonts (faces that
// came later). A frame that changes nothing
// on a canvas rebuilds nothing, uploads nothing and allocates nothing.
class CanvasMeshCache {
 public:
  struct Entry {
    Ref<Canvas> canvas;
    UiMesh mesh;
    std::uint64_t version = 0;  // changes whenever the mesh was built anew
    MeshInputs inputs;          // what it was built from
    bool known = false;         // inputs are complete (every graphic could describe its own)
  };

  // The canvas's mesh, rebuilt first if anything it draws from changed.
  const Entry& Get(Canvas& canvas, UiSystem& ui);
  // Forgets the canvases that are gone; `forget(entry)` runs for each first.
  template <class F>
  void Sweep(F&& forget) {
    for (std::size_t i = 0; i < entries_.size();) {
      if (entries_[i]->canvas.Get()) {
        ++i;
        continue;
      }
      forget(*entries_[i]);
      entries_[i] = std::move(entries_.back());
      entries_.pop_back();
    }
  }
  std::size_t Size() const { return entries_.size(); }
  // Meshes built since the cache was made.
  std::uint64_t Rebuilds() const { return rebuilds_; }

 private:
  // The inputs of the collected items; false when a graphic could not describe its own.
  bool Describe(const Canvas& canvas, UiSystem& ui, MeshInputs& out) const;

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<CanvasBatcher::Item> items_;
  std::uint64_t rebuilds_ = 0;
};

}  // namespace engine
