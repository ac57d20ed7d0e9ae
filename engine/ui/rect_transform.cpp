/*
 * Turns anchors, pivot and Transform into rectangles and matrices that lead from element space to
 * screen pixels. A layout is worked out on demand: ComputeLayout climbs through the ancestors to a
 * root canvas, then ChildLayout applies one element at a time on the way back down. No result is
 * stored here, so a changed field shows in the next query, and each query pays for the climb. The
 * setters solve the same equations backwards, and the screen queries invert the finished matrix.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("maxAspect", &RectTransform::maxAspect).Range(0, 100, 0.01);
}

// Starts at the object's parent, so it never returns itself. Ancestors without a RectTransform are
// passed over, and their Transforms add nothing to the layout.
RectTransform* RectTransform::ParentRectTransform() const {
  const GameObject* go = GetGameObject();
  for (const GameObject* g = go ? go->Parent() : nullptr; g; g = g->Parent())
    if (auto* rt = g->GetComponent<RectTransform>()) return rt;
  return nullptr;
}

Canvas* RectTransform::GetCanvas() const {
  const GameObject* go = GetGameObject();
  return go ? go->GetComponentInParent<Canvas>() : nullptr;
}

RectTransform::Layout RectTransform::ChildLayout(const RectTransform& child, const Layout& parent) {
  const Rect& p = parent.rect;
  const glm::vec2 anchorMinPos = p.PointAt(child.anchorMin);
  const glm::vec2 anchorMaxPos = p.PointAt(child.anchorMax);
  // A parent 200 wide with anchors 0 and 1 and a sizeDelta of -20 gives 180; equal anchors leave
  // sizeDelta alone.
  glm::vec2 size = (anchorMaxPos - anchorMinPos) + child.sizeDelta;
  glm::vec2 pivotPos = anchorMinPos + (anchorMaxPos - anchorMinPos) * child.pivot + child.anchoredPosition;
  // At 300 by 100 with maxAspect 2 the excess is 100. With pivot.x 0.25 the pivot moves right by
  // 25, which brings both edges in by 50.
  if (child.maxAspect > 0 && size.y > 0 && size.x > size.y * child.maxAspect) {
    const float excess = size.x - size.y * child.maxAspect;
    size.x -= excess;
    pivotPos.x += excess * (0.5f - child.pivot.x);
  }
  Layout out;
  out.rect = Rect(-child.pivot.x * size.x, -child.pivot.y * size.y, size.x, size.y);
  glm::mat4 local(1.0f);
  if (const Transform* t = child.GetTransform()) {
    const glm::vec3 offset = t->LocalPosition();
    // Scale applies first, then rotation, then the move, so both act about the pivot at the
    // origin. The Transform's local z is dropped.
    local = glm::translate(glm::mat4(1.0f), glm::vec3(pivotPos.x + offset.x, pivotPos.y + offset.y, 0.0f)) *
            glm::mat4_cast(t->LocalRotation()) * glm::scale(glm::mat4(1.0f), t->LocalScale());
  } else {
    local = glm::translate(glm::mat4(1.0f), glm::vec3(pivotPos, 0.0f));
  }
  out.toScreen = parent.toScreen * local;
  return out;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
  // A root canvas ends the climb: its size comes from its pixels, and its own anchors, sizeDelta
  // and Transform are not read.
  if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
    const float scale = canvas->ScaleFactor();
    const Rect pixels = canvas->PixelRect();
    const glm::vec2 size = pixels.Size() / scale;
    Layout out;
    out.rect = Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
    // The pivot's place in pixels: 1080 pixels at scale 2 are 540 units, and pivot 0.5 lands 540
    // pixels from the left edge.
    const glm::vec2 origin = pixels.Min() + size * pivot * scale;
    out.toScreen = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(origin, 0.0f)), glm::vec3(scale, scale, 1.0f));
    return out;
  }
  const RectTransform* parent = ParentRectTransform();
  return ChildLayout(*this, parent ? parent->ComputeLayout() : Layout{});
}

void RectTransform::SetSize(glm::vec2 size) {
  const RectTransform* parent = ParentRectTransform();
  const glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
  // The inverse of the size sum in ChildLayout: a wanted width of 300 with anchors 0 and 1 in a
  // parent 400 wide stores -100.
  sizeDelta = size - (anchorMax - anchorMin) * parentSize;
}

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
  if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) return;
  const RectTransform* parent = ParentRectTransform();
  const Layout parentLayout = parent ? parent->ComputeLayout() : Layout{};
  glm::vec2 p;
  // Works in the parent's space, where anchoredPosition is measured. If the parent's matrix cannot
  // be inverted, the old position stays.
  if (!ScreenToLocal(parentLayout, screenPoint, p)) return;
  const glm::vec2 a0 = parentLayout.rect.PointAt(anchorMin);
  const glm::vec2 a1 = parentLayout.rect.PointAt(anchorMax);
  const glm::vec3 offset = GetTransform() ? GetTransform()->LocalPosition() : glm::vec3(0.0f);
  // Takes away what ChildLayout adds: the anchor reference point and the Transform's local
  // position.
  anchoredPosition = p - (a0 + (a1 - a0) * pivot) - glm::vec2(offset);
}

std::array<glm::vec2, 4> RectTransform::ScreenCorners() const {
  const Layout l = ComputeLayout();
  const Rect& r = l.rect;
  auto at = [&](float x, float y) {
    const glm::vec4 p = l.toScreen * glm::vec4(x, y, 0, 1);
    return glm::vec2(p.x, p.y);
  };
  return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

bool RectTransform::ScreenToLocal(const Layout& layout, glm::vec2 screen, glm::vec2& local) {
  const glm::mat4& m = layout.toScreen;
  // glm indexes by column first, so m[3] holds the translation. At scale 2 and translation (100,
  // 50), screen (140, 90) becomes (20, 20).
  const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
  const float det = a * d - b * c;
  // A zero scale on x or y leaves no inverse; `local` is then left untouched.
  if (std::abs(det) < 1e-12f) return false;
  const float x = screen.x - m[3][0];
  const float y = screen.y - m[3][1];
  local = glm::vec2((d * x - c * y) / det, (-b * x + a * y) / det);
  return true;
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const {
  return ScreenToLocal(ComputeLayout(), screenPoint, local);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
  // One layout serves both the inversion and the test. Testing in local space keeps the check
  // exact for rotated elements.
  const Layout l = ComputeLayout();
  glm::vec2 local;
  return ScreenToLocal(l, screenPoint, local) && l.rect.Contains(local);
}

}  // namespace engine
