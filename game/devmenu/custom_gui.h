#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "engine/core/delegate.h"
#include "engine/serialize/serialize_fwd.h"
#include "game/util/class_state.h"
#include "game/util/singleton_component.h"

namespace engine {
class Application;
class Input;
}  // namespace engine

namespace game {

// Switches the debug drawing on and off with a gesture: four fingers on a phone, the right mouse
// button elsewhere, or `clicksCount` taps inside the tap area within `secondsForClicks` of real time
// anywhere. A gesture held down toggles once. While the switch is on, OnDebugGUI is raised on every
// immediate-mode drawing pass, and with `shouldStopTouches` the game hears no input. Development
// builds only: elsewhere it takes itself away when made.
//
// It reads each frame's input right after the platform delivers it, before any component (the
// interface's event system included) sees it, so a reset keeps it from all of them.
class CustomGUI final : public SingletonComponent<CustomGUI> {
 public:
  static ClassEvent<> OnDebugGUI;

  // Designer data.
  bool shouldStopTouches = false;
  int clicksCount = 5;                                  // at least 1
  float secondsForClicks = 2;                           // real seconds
  glm::vec2 clicksRectMinRelativePosition{0.0f, 0.9f};  // fractions of the screen, origin bottom-left
  glm::vec2 clicksRectMaxRelativePosition{0.2f, 1.0f};

  static bool NeedShowDebugGui() { return needShowDebugGui; }
  // Turns the switch on or off as the gesture would (the tap history starts again).
  void SetDebugGui(bool on);
  // Android and iOS read fingers; other platforms the mouse. Worked out on first use; tests and
  // desktop touch screens may say otherwise.
  static bool IsDevicePlatform();
  static void SetDevicePlatform(std::optional<bool> isPhone);

  // One frame of the gesture with that frame's input; `now` in real seconds, `screen` in pixels.
  // The platform's events call it with the application's input.
  void Step(const engine::Input& input, double now, glm::vec2 screen);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<CustomGUI>& t);

 private:
  void Application_OnPlatformEvents();
  void ImGuiPass_OnGui();
  void ResetClickTimes();
  void ApplySwitch();
  bool InTapArea(glm::vec2 position, glm::vec2 screen) const;

  static ClassValue<bool> needShowDebugGui;
  static ClassValue<bool> needShowDebugSwitch;
  static ClassValue<std::optional<bool>> isDevicePlatform;

  std::vector<double> clickTimes;  // real times of the last taps in the area, a ring
  int clickTimesIndex = 0;
  engine::Application* hookedTo = nullptr;
  bool drawingHooked = false;
};

}  // namespace game
