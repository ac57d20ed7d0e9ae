/*
 * Turns input gestures into a class-wide switch for debug drawing and passes each drawing pass on
 * to OnDebugGUI while that switch is on. Awake sizes the tap ring, OnEnable hooks the
 * application's platform events, and each such event runs Step, which flips the switch when it
 * sees a gesture. ApplySwitch then adds or removes the drawing handler to match. The switch and
 * its latch are shared by the class, while the ring and both hooks belong to the component. An
 * empty ring marks a component that removed itself in Awake, so OnEnable and Step do nothing for
 * it.
 */
#include "game/devmenu/custom_gui.h"

#include <algorithm>
#include <limits>

#include "engine/app/application.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/debug_gui.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/ui_system.h"
#include "game/util/custom_debug.h"

namespace game {

ClassEvent<> CustomGUI::OnDebugGUI;
ClassValue<bool> CustomGUI::needShowDebugGui{false};
// A latch, not the switch itself: it is set when a gesture flips needShowDebugGui and cleared by
// the first Step that sees no gesture.
ClassValue<bool> CustomGUI::needShowDebugSwitch{false};
ClassValue<std::optional<bool>> CustomGUI::isDevicePlatform;

namespace {
// Before any tap: older than every window.
constexpr double kNoTap = -std::numeric_limits<float>::max();
// Matched exactly, so five fingers down do not count as the gesture.
constexpr int kFingersForGesture = 4;
}  // namespace

void CustomGUI::Describe(engine::TypeBuilder<CustomGUI>& t) {
  t.Field("shouldStopTouches", &CustomGUI::shouldStopTouches);
  t.Field("clicksCount", &CustomGUI::clicksCount).Range(1, 100, 1);
  t.Field("secondsForClicks", &CustomGUI::secondsForClicks).Range(0, 60, 0.1);
  t.Field("clicksRectMinRelativePosition", &CustomGUI::clicksRectMinRelativePosition).Range(0, 1, 0.01);
  t.Field("clicksRectMaxRelativePosition", &CustomGUI::clicksRectMaxRelativePosition).Range(0, 1, 0.01);
}

bool CustomGUI::IsDevicePlatform() {
  if (!isDevicePlatform->has_value()) {
#if defined(__ANDROID__) || defined(__IPHONE_OS_VERSION_MIN_REQUIRED)
    isDevicePlatform = std::optional<bool>(true);
#else
    isDevicePlatform = std::optional<bool>(false);
#endif
  }
  return isDevicePlatform->value();
}

// Passing no value clears the choice, and the next IsDevicePlatform call goes back to the platform
// it was compiled for.
void CustomGUI::SetDevicePlatform(std::optional<bool> isPhone) { isDevicePlatform = isPhone; }

// The ring gets its size here once, so a later change of clicksCount does not alter how many taps
// are needed.
void CustomGUI::Awake() {
  SingletonComponent<CustomGUI>::Awake();
  if (!CustomDebug::Enable()) {
    SetEnabled(false);
    if (engine::Scene* scene = GetScene()) scene->Destroy(this);
    return;
  }
  // No taps at all would make every frame a burst of them.
  clickTimes.assign(static_cast<std::size_t>(std::max(1, clicksCount)), kNoTap);
  clickTimesIndex = 0;
}

void CustomGUI::OnEnable() {
  if (clickTimes.empty()) return;  // taken away at creation
  if (engine::Application* app = engine::Application::Current()) {
    // Kept so that OnDisable unsubscribes from the same application, whatever Current() returns by
    // then.
    hookedTo = app;
    app->Loop().OnPlatformEvents += engine::Delegate<void()>(this, &CustomGUI::Application_OnPlatformEvents);
  }
  // The switch may already be on from before this component was enabled, in which case drawing is
  // hooked at once.
  ApplySwitch();
}

void CustomGUI::OnDisable() {
  if (hookedTo)
    hookedTo->Loop().OnPlatformEvents -= engine::Delegate<void()>(this, &CustomGUI::Application_OnPlatformEvents);
  hookedTo = nullptr;
  // Unhooked directly, without asking IsActiveAndEnabled. The switch keeps its value, so enabling
  // the component again resumes drawing.
  if (drawingHooked) engine::DebugGui::OnGui -= engine::Delegate<void()>(this, &CustomGUI::ImGuiPass_OnGui);
  drawingHooked = false;
}

void CustomGUI::OnDestroy() { SingletonComponent<CustomGUI>::OnDestroy(); }

void CustomGUI::ResetClickTimes() {
  std::fill(clickTimes.begin(), clickTimes.end(), kNoTap);
  clickTimesIndex = 0;
}

// The edges count as inside. With the default fractions and a 1000 by 2000 screen, x runs from 0
// to 200 and y from 1800 to 2000.
bool CustomGUI::InTapArea(glm::vec2 position, glm::vec2 screen) const {
  const glm::vec2 lo = clicksRectMinRelativePosition * screen, hi = clicksRectMaxRelativePosition * screen;
  return position.x >= lo.x && position.x <= hi.x && position.y >= lo.y && position.y <= hi.y;
}

void CustomGUI::Step(const engine::Input& input, double now, glm::vec2 screen) {
  if (clickTimes.empty()) return;
  const bool phone = IsDevicePlatform();
  bool tapped = false;
  glm::vec2 tap{0};
  if (phone) {
    // Only the first touch can be a tap, so a second finger landing while the first is held adds
    // nothing to the ring.
    if (!input.Touches().empty() && input.Touches().front().phase == engine::TouchPhase::Began) {
      tapped = true;
      tap = input.Touches().front().position;
    }
  } else if (input.GetMouseButtonDown(engine::MouseButton::Left)) {
    tapped = true;
    tap = input.MousePosition();
  }
  if (tapped && InTapArea(tap, screen)) {
    clickTimes[static_cast<std::size_t>(clickTimesIndex)] = now;
    // The index now names the oldest entry, which the next tap overwrites: with five slots it goes
    // from 4 back to 0, and the sixth tap replaces the first.
    clickTimesIndex = (clickTimesIndex + 1) % static_cast<int>(clickTimes.size());
  }

  bool gesture = false;
  if (phone) {
    // Touches that have just ended or been cancelled can still be in the list, so they are left
    // out of the count.
    const auto down = std::count_if(input.Touches().begin(), input.Touches().end(), [](const engine::Touch& t) {
      return t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
    });
    gesture = down == kFingersForGesture;
  } else {
    gesture = input.GetMouseButtonDown(engine::MouseButton::Right);
  }
  const double windowStart = now - secondsForClicks;
  // The order of entries in the ring does not matter here. With now at 10 and a window of 2
  // seconds, all times must be 8 or later; one tap at 7.9, or one unfilled slot, fails the test.
  gesture = gesture || std::all_of(clickTimes.begin(), clickTimes.end(), [&](double t) { return t >= windowStart; });

  if (!gesture) {
    needShowDebugSwitch = false;
  } else if (!needShowDebugSwitch) {
    needShowDebugSwitch = true;
    needShowDebugGui = !needShowDebugGui;
    // Otherwise the same taps would still fill the window on the following frames, keep the latch
    // set and swallow a new gesture until they aged out.
    ResetClickTimes();
    ApplySwitch();
  }
}

void CustomGUI::SetDebugGui(bool on) {
  needShowDebugGui = on;
  ResetClickTimes();
  ApplySwitch();
}

void CustomGUI::ApplySwitch() {
  // The immediate-mode pass runs only while someone draws in it.
  const bool want = needShowDebugGui && IsActiveAndEnabled();
  // drawingHooked mirrors the subscription, so repeated calls never add the handler twice.
  if (want == drawingHooked) return;
  const engine::Delegate<void()> draw(this, &CustomGUI::ImGuiPass_OnGui);
  if (want) {
    engine::DebugGui::OnGui += draw;
  } else {
    engine::DebugGui::OnGui -= draw;
  }
  drawingHooked = want;
}

void CustomGUI::Application_OnPlatformEvents() {
  engine::Scene* scene = GetScene();
  if (!hookedTo || !scene) return;
  engine::Input& input = hookedTo->GetInput();
  // Unscaled time keeps the tap window in real seconds when the game is slowed or paused.
  Step(input, scene->GetTime().UnscaledTimeSinceStart(), engine::UiSystem::Of(*scene).ScreenRect().Size());
  // Must follow Step, which needs the input to notice the gesture that switches the drawing off
  // again.
  if (needShowDebugGui && shouldStopTouches) input.Reset();
}

void CustomGUI::ImGuiPass_OnGui() {
  if (needShowDebugGui && OnDebugGUI.Count() > 0) OnDebugGUI.Raise();
}

}  // namespace game
