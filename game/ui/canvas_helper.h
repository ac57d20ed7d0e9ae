#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/serialize/serialize_fwd.h"
#include "engine/ui/rect.h"
#include "game/util/class_state.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

// Fits `safeAreaTransform` of a canvas to the device's safe area (notches, rounded corners, home
// bars), and tells listeners when the screen turns or changes size. The first live helper watches
// the screen every frame for all of them.
class CanvasHelper final : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> safeAreaTransform;  // designer data; none: nothing to fit

  static inline ClassEvent<> onOrientationChange;
  static inline ClassEvent<> onResolutionChange;

  static bool IsLandscape() { return State().isLandscape; }
  // Size in canvas units of the first helper's rectangle; zero without helpers.
  static glm::vec2 GetCanvasSize();
  // Size of the first fitted safe area, or the canvas size.
  static glm::vec2 GetSafeAreaSize();

  // Sets the safe-area anchors from the device safe area now.
  void ApplySafeArea();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<CanvasHelper>& t);

 private:
  struct ClassLevel {
    std::vector<CanvasHelper*> helpers;
    bool lastValuesTaken = false;
    bool isLandscape = false;
    glm::vec2 lastResolution{0, 0};
    engine::Rect lastSafeArea;
  };
  static ClassLevel& State();

  void Poll();

  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::RectTransform> rectTransform;
};

}  // namespace game
