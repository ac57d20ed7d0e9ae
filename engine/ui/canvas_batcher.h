#pragma once

#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Canvas;
class Graphic;
class UiSystem;

// Turns a canvas's tree into triangles: graphics in hierarchy order (parents before children,
// siblings in order), each drawn over the ones before it. Inactive objects, disabled graphics and
// nested canvases that sort themselves (they get their own mesh) are left out.
class CanvasBatcher {
 public:
  struct Item {
    Graphic* graphic;
    RectTransform::Layout layout;
  };
  // The graphics a canvas draws, back to front, with their layouts (computed top-down once).
  static void Collect(const Canvas& canvas, std::vector<Item>& out);
  static void CollectGraphics(const Canvas& canvas, std::vector<Graphic*>& out);
  // Rebuilds `mesh` for the canvas (cleared first).
  static void Build(Canvas& canvas, UiSystem& ui, UiMesh& mesh);
  // The same from the canvas's collected items.
  static void Build(const Canvas& canvas, const std::vector<Item>& items, UiSystem& ui, UiMesh& mesh);
};

}  // namespace engine
