/*
 * Keeps each canvas's safe-area rectangle fitted to the screen and announces changes of resolution
 * and orientation. The helpers share one class-wide state: the list of live helpers and the last
 * screen values seen. Awake joins the list and OnDestroy leaves it; the helper at the front polls
 * on behalf of the rest and refits them all when something changed.
 */
#include "game/ui/canvas_helper.h"

#include <algorithm>

#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace game {

namespace {
engine::UiSystem* UiOf(const engine::Component& c) {
  return c.GetScene() ? &engine::UiSystem::Of(*c.GetScene()) : nullptr;
}
}  // namespace

// The initializer runs once, so the reset hook is registered once. A reset assigns a fresh value
// in place, which keeps the returned reference valid.
CanvasHelper::ClassLevel& CanvasHelper::State() {
  static ClassLevel* state = [] {
    static ClassLevel s;
    ClassState::OnReset([] { s = ClassLevel{}; });
    return &s;
  }();
  return *state;
}

void CanvasHelper::Awake() {
  ClassLevel& s = State();
  if (std::find(s.helpers.begin(), s.helpers.end(), this) == s.helpers.end()) s.helpers.push_back(this);
  canvas.Reset(GetComponent<engine::Canvas>());
  rectTransform.Reset(GetComponent<engine::RectTransform>());
  // The first helper with a scene records the starting values, so the first poll does not take
  // them for a change.
  if (!s.lastValuesTaken) {
    if (engine::UiSystem* ui = UiOf(*this)) {
      const engine::Rect screen = ui->ScreenRect();
      s.lastResolution = screen.Size();
      s.isLandscape = screen.width > screen.height;
      s.lastSafeArea = ui->SafeArea();
      s.lastValuesTaken = true;
    }
  }
}

void CanvasHelper::Start() { ApplySafeArea(); }

// If the front helper goes, the next in the list takes over polling.
void CanvasHelper::OnDestroy() { std::erase(State().helpers, this); }

void CanvasHelper::ApplySafeArea() {
  engine::RectTransform* area = safeAreaTransform.Get();
  engine::UiSystem* ui = UiOf(*this);
  if (!area || !ui) return;
  const engine::Rect pixels = canvas ? canvas->PixelRect() : ui->ScreenRect();
  // An empty rectangle has no size to divide by.
  if (pixels.width <= 0 || pixels.height <= 0) return;
  const engine::Rect safe = ui->SafeArea();
  // Anchors are fractions of the canvas: on one 1000 pixels wide starting at 0, a safe area from
  // 50 to 950 gives 0.05 and 0.95.
  area->SetAnchors(pixels.Normalize(safe.Min()), pixels.Normalize(safe.Max()));
}

void CanvasHelper::Update() {
  const ClassLevel& s = State();
  // One poller keeps each event to a single raise per change.
  if (!s.helpers.empty() && s.helpers.front() == this) Poll();
}

// Phones turn and report new safe areas; desktop windows change size, which moves the safe area in
// pixels too. Either way the safe areas are fitted again.
void CanvasHelper::Poll() {
  engine::UiSystem* ui = UiOf(*this);
  if (!ui) return;
  ClassLevel& s = State();
  const engine::Rect screen = ui->ScreenRect();
  const bool resized = screen.Size() != s.lastResolution;
  if (resized) {
    s.lastResolution = screen.Size();
    // A square screen counts as portrait.
    const bool landscape = screen.width > screen.height;
    const bool turned = landscape != s.isLandscape;
    s.isLandscape = landscape;
    // The new size and orientation are stored before either event is raised, but the safe areas
    // are refitted only after both.
    if (turned) onOrientationChange.Raise();
    onResolutionChange.Raise();
  }
  const engine::Rect safe = ui->SafeArea();
  if (!resized && safe == s.lastSafeArea) return;
  s.lastSafeArea = safe;
  // Iterates over a copy, so a change to the shared list during the loop cannot invalidate it.
  const std::vector<CanvasHelper*> helpers = s.helpers;
  for (CanvasHelper* helper : helpers) helper->ApplySafeArea();
}

// Answers for the front helper's canvas, or zero when there is none.
glm::vec2 CanvasHelper::GetCanvasSize() {
  const ClassLevel& s = State();
  if (s.helpers.empty() || !s.helpers.front()->rectTransform) return {0, 0};
  return s.helpers.front()->rectTransform->Size();
}

// The first helper that has a safe area answers; otherwise the whole canvas counts as safe.
glm::vec2 CanvasHelper::GetSafeAreaSize() {
  for (const CanvasHelper* helper : State().helpers)
    if (const engine::RectTransform* area = helper->safeAreaTransform.Get()) return area->Size();
  return GetCanvasSize();
}

void CanvasHelper::Describe(engine::TypeBuilder<CanvasHelper>& t) {
  t.Field("safeAreaTransform", &CanvasHelper::safeAreaTransform);
}

}  // namespace game
