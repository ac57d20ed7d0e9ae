/*
 * Places a canvas among its ancestors and works out how large its units are on screen. The
 * hierarchy is walked afresh on each query, so reparenting leaves no stale answer here. Size
 * questions go to the topmost canvas: its pixel rectangle and reference resolution give the scale,
 * and the rectangle divided by the scale gives its size in canvas units. Enabling registers the
 * canvas with the scene's UI system, and disabling undoes that.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("sortingLayerName", &Canvas::sortingLayerName);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("overrideSorting", &Canvas::overrideSorting);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("screenMatchMode", &Canvas::screenMatchMode);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1, 0.05);
  t.Field("receivesEvents", &Canvas::receivesEvents);
  t.Field("worldCamera", &Canvas::worldCamera);
}

void Canvas::SetWorldCamera(Camera* camera) { worldCamera.Reset(camera); }

bool Canvas::IsRootCanvas() const {
  const GameObject* go = GetGameObject();
  for (const GameObject* g = go ? go->Parent() : nullptr; g; g = g->Parent())
    if (g->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  const GameObject* go = GetGameObject();
  // Doesn't stop at the first canvas found: each one replaces the last, so the topmost wins.
  for (const GameObject* g = go ? go->Parent() : nullptr; g; g = g->Parent())
    if (Canvas* c = g->GetComponent<Canvas>()) root = c;
  return root;
}

Canvas* Canvas::SortingCanvas() const {
  if (IsSortingRoot()) return const_cast<Canvas*>(this);
  const GameObject* go = GetGameObject();
  for (const GameObject* g = go ? go->Parent() : nullptr; g; g = g->Parent())
    if (Canvas* c = g->GetComponent<Canvas>(); c && c->IsSortingRoot()) return c;
  return RootCanvas();
}

UiSystem* Canvas::GetUiSystem() const {
  Scene* scene = GetScene();
  return scene ? &UiSystem::Of(*scene) : nullptr;
}

Rect Canvas::PixelRect() const {
  const UiSystem* ui = GetUiSystem();
  if (!ui) {
    const ScreenMetrics fallback;
    return {0, 0, static_cast<float>(fallback.width), static_cast<float>(fallback.height)};
  }
  return ui->ScreenRect();
}

float Canvas::ScaleFactor() const {
  const Canvas* root = RootCanvas();
  // Recurses one level at most, since the root has no canvas above it and finds itself.
  if (root != this) return root->ScaleFactor();
  const glm::vec2 ref = referenceResolution;
  const Rect pixels = PixelRect();
  // A zero reference means scale 1, and this test also keeps zero and negative sizes out of the
  // divisions and logarithms below.
  if (ref.x <= 0 || ref.y <= 0 || pixels.width <= 0 || pixels.height <= 0) return 1.0f;
  if (screenMatchMode != ScreenMatchMode::MatchWidthOrHeight) {
    const UiSystem* ui = GetUiSystem();
    const Rect safe = ui ? ui->SafeArea() : pixels;
    const float w = safe.width > 0 ? safe.width : pixels.width;
    const float h = safe.height > 0 ? safe.height : pixels.height;
    // With a 1080x1920 reference and a safe area of 2160x1920 the ratios are 2 and 1: Expand takes
    // 1, so the whole reference fits, and Shrink takes 2, so it covers the area.
    return screenMatchMode == ScreenMatchMode::Expand ? std::min(w / ref.x, h / ref.y) : std::max(w / ref.x, h / ref.y);
  }
  // Blend in log space, so that a screen twice as wide and half as tall as the reference comes
  // out at scale 1 with a match of 0.5.
  const float logWidth = std::log2(pixels.width / ref.x);
  const float logHeight = std::log2(pixels.height / ref.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::RootSize() const {
  const Canvas* root = RootCanvas();
  return root->PixelRect().Size() / root->ScaleFactor();
}

RectTransform* Canvas::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::OnEnable() {
  if (UiSystem* ui = GetUiSystem()) {
    ui->AddCanvas(this);
    registeredWith_ = ui;
  }
}

void Canvas::OnDisable() {
  // Uses the pointer kept by OnEnable, so removal reaches the same system that took the canvas.
  if (registeredWith_) registeredWith_->RemoveCanvas(this);
  registeredWith_ = nullptr;
}

}  // namespace engine
