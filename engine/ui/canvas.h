#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/rect.h"

namespace engine {

class Camera;
class RectTransform;
class UiSystem;

// The root of a drawn UI tree. A root canvas (no canvas above it) covers its pixel rectangle (the
// whole screen) and scales its content from `referenceResolution`: the scale follows the width,
// the height, or a blend (`matchWidthOrHeight` 0 follows the width), so a portrait layout made for
// 1080x1920 fits every phone. With `screenMatchMode` Expand the reference fits inside the safe area
// at any shape, from a tall phone to a wide desktop window. A canvas below another one is laid out like any element;
// with `overrideSorting` it draws in its own place among the canvases, otherwise inline in its parent. Canvases draw by
// sorting layer, then `sortingOrder` (full 32-bit range), then enabling order. Disabled canvases draw nothing and take
// no events. How a root canvas scales from its reference resolution: by a blend of width and height, so that the whole
// reference fits inside the safe area (Expand: the canvas gains room on the longer side), or so that the reference
// covers it (Shrink).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas final : public Component {
 public:
  std::string sortingLayerName = "Default";
  std::int32_t sortingOrder = 0;
  bool overrideSorting = true;
  glm::vec2 referenceResolution{1080, 1920};  // zero: one canvas unit per pixel
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  bool receivesEvents = true;  // whether its graphics can be hit by pointers
  Ref<Camera> worldCamera;     // the camera it renders for; none: drawn over everything

  static void Describe(TypeBuilder<Canvas>& t);

  const std::string& SortingLayerName() const { return sortingLayerName; }
  void SetSortingLayerName(std::string name) { sortingLayerName = std::move(name); }
  std::int32_t SortingOrder() const { return sortingOrder; }
  void SetSortingOrder(std::int32_t order) { sortingOrder = order; }
  Camera* WorldCamera() const { return worldCamera.Get(); }
  void SetWorldCamera(Camera* camera);

  bool IsRootCanvas() const;
  Canvas* RootCanvas() const;
  // Sorts itself among the canvases (a root canvas, or a nested one with overrideSorting).
  bool IsSortingRoot() const { return IsRootCanvas() || overrideSorting; }
  // The canvas whose draw list holds this one's content (itself when it is a sorting root).
  Canvas* SortingCanvas() const;

  // Pixels per canvas unit (from the root canvas).
  float ScaleFactor() const;
  // The pixels the root canvas covers.
  Rect PixelRect() const;
  // Size in canvas units of the root canvas.
  glm::vec2 RootSize() const;
  RectTransform* GetRectTransform() const;

  UiSystem* GetUiSystem() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  UiSystem* registeredWith_ = nullptr;
};

}  // namespace engine
