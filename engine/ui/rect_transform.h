#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;

// Places a UI element inside its parent element's rectangle. The anchors are fractions of the
// parent rectangle (equal anchors pin a point, different ones stretch); `sizeDelta` is the size
// beyond the anchored span; `pivot` is the fraction of the element's own rectangle that sits at
// the anchor reference point plus `anchoredPosition`. The object's Transform adds on top: its
// local position moves the element (x, y), and its rotation and scale turn and scale it about the
// pivot, which is what show and hide animations drive. All lengths are canvas units.
class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 pivot{0.5f, 0.5f};
  // Above zero: the element is at most this many times as wide as it is tall; what its anchors
  // give beyond that is left out evenly on both sides (a portrait column on a wide screen).
  float maxAspect = 0;

  static void Describe(TypeBuilder<RectTransform>& t);

  // Where an element lies: its rectangle in its own space (the pivot at the origin) and the
  // matrix from that space to screen pixels.
  struct Layout {
    Rect rect;
    glm::mat4 toScreen{1.0f};
  };

  glm::vec2 AnchoredPosition() const { return anchoredPosition; }
  void SetAnchoredPosition(glm::vec2 p) { anchoredPosition = p; }
  glm::vec2 SizeDelta() const { return sizeDelta; }
  void SetSizeDelta(glm::vec2 s) { sizeDelta = s; }
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Keeps the anchors and changes sizeDelta so that the rectangle gets this size.
  void SetSize(glm::vec2 size);
  // Moves the element (its anchoredPosition) so that its pivot is at a screen point: for things
  // that follow a finger or a point of the world. Root canvases do not move.
  void SetScreenPosition(glm::vec2 screenPoint);

  // The rectangle in the element's own space (origin at the pivot).
  Rect GetRect() const { return ComputeLayout().rect; }
  glm::vec2 Size() const { return GetRect().Size(); }
  Layout ComputeLayout() const;
  // The layout of a child element from its parent's.
  static Layout ChildLayout(const RectTransform& child, const Layout& parent);

  // Screen pixels of the rectangle's corners: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> ScreenCorners() const;
  // A screen point in the element's own space; false when the element is flattened to a line.
  bool ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const;
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;
  // Maps a screen point through a layout's matrix back into the element's own space.
  static bool ScreenToLocal(const Layout& layout, glm::vec2 screenPoint, glm::vec2& local);

  // The nearest ancestor's RectTransform, or none.
  RectTransform* ParentRectTransform() const;
  // The nearest canvas on this object or above.
  Canvas* GetCanvas() const;
};

}  // namespace engine
