/*
 * Keeps the registries behind one scene's UI and answers queries from them: the drawing order of
 * canvases, the graphics under a point, and the event system and text field that take input.
 * Canvases and event systems are held through Ref, and each read tests the reference for null
 * before using it. Raycasts walk the sorted canvas list backwards, so hits follow the drawing
 * order. Size, safe area and density all come through Screen(), so an override reaches every one
 * of them.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_batcher.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font_library.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"

namespace engine {

UiSystem::UiSystem(Scene& scene)
    : scene_(scene), fonts_(std::make_unique<FontLibrary>()), atlas_(std::make_unique<GlyphAtlas>()) {}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(Scene& scene) {
  if (auto* ui = scene.GetService<UiSystem>()) return *ui;
  return *scene.AddService(std::make_unique<UiSystem>(scene));
}

void UiSystem::SetScreen(const ScreenMetrics& screen) {
  override_ = screen;
  // A size of 0x720 is kept as 1x720; the density and safe area are stored as given.
  override_->width = std::max(override_->width, 1);
  override_->height = std::max(override_->height, 1);
}

ScreenMetrics UiSystem::Screen() const {
  if (override_) return *override_;
  ScreenMetrics m;
  m.width = engine::Screen::Width();
  m.height = engine::Screen::Height();
  m.dpi = input_ ? input_->ScreenDpi() : 0.0f;
  const glm::vec4 safe = engine::Screen::SafeArea();
  // An empty platform area leaves safeArea unset, which SafeArea() turns into the whole screen.
  if (safe.z > 0 && safe.w > 0) m.safeArea = Rect(safe.x, safe.y, safe.z, safe.w);
  return m;
}

Rect UiSystem::ScreenRect() const {
  const ScreenMetrics m = Screen();
  return {0, 0, static_cast<float>(m.width), static_cast<float>(m.height)};
}

Rect UiSystem::SafeArea() const {
  const ScreenMetrics m = Screen();
  // The size is tested again because an override may carry an empty safe area, which Screen()
  // returns as it is.
  if (!m.safeArea || m.safeArea->width <= 0 || m.safeArea->height <= 0) return ScreenRect();
  return *m.safeArea;
}

float UiSystem::PixelsPerDp() const {
  const float dpi = Screen().dpi;
  return (dpi > 0 ? dpi : 160.0f) / 160.0f;
}

void UiSystem::SetSortingLayers(std::vector<std::string> names) {
  // SortingLayerIndex falls back to "Default" by calling itself, so the list must hold that name
  // or the recursion would not end. Putting it first shifts the rest: {"Back", "Front"} becomes
  // {"Default", "Back", "Front"}, with "Back" at 1.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  layers_ = std::move(names);
  // Names still unknown under the new list are warned about once more.
  unknownLayersLogged_.clear();
}

int UiSystem::SortingLayerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  if (std::find(unknownLayersLogged_.begin(), unknownLayersLogged_.end(), name) == unknownLayersLogged_.end()) {
    unknownLayersLogged_.emplace_back(name);
    Log::Warning("unknown sorting layer \"" + std::string(name) + "\"; drawn in \"Default\"");
  }
  return SortingLayerIndex("Default");
}

CanvasSortKey UiSystem::SortKeyOf(const Canvas& canvas) const {
  // Registered sequences start at 1, so an unregistered canvas, left at 0, sorts below registered
  // ones of equal layer and order.
  std::uint64_t sequence = 0;
  for (const CanvasEntry& e : canvases_)
    if (e.canvas.Get() == &canvas) sequence = e.sequence;
  return {SortingLayerIndex(canvas.sortingLayerName), canvas.sortingOrder, sequence};
}

void UiSystem::AddCanvas(Canvas* canvas) {
  // Adding a registered canvas again keeps its sequence; only removal followed by adding moves it
  // above its equals.
  for (const CanvasEntry& e : canvases_)
    if (e.canvas.Get() == canvas) return;
  canvases_.push_back({Ref<Canvas>(canvas), nextSequence_++});
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(
      std::remove_if(canvases_.begin(), canvases_.end(),
                     [canvas](const CanvasEntry& e) { return !e.canvas.Get() || e.canvas.Get() == canvas; }),
      canvases_.end());
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> out;
  SortedCanvases(out);
  return out;
}

void UiSystem::SortedCanvases(std::vector<Canvas*>& out) const {
  // This buffer is shared by all calls despite the const, so calls on one UiSystem must not
  // overlap.
  std::vector<std::pair<CanvasSortKey, Canvas*>>& keyed = sortScratch_;
  keyed.clear();
  for (const CanvasEntry& e : canvases_) {
    Canvas* c = e.canvas.Get();
    if (!c || !c->IsActiveAndEnabled() || !c->IsSortingRoot()) continue;
    keyed.push_back({{SortingLayerIndex(c->sortingLayerName), c->sortingOrder, e.sequence}, c});
  }
  // Keys are unique (the sequence), so any sort gives the one order.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.clear();
  for (const auto& [key, c] : keyed) out.push_back(c);
}

namespace {
// Topmost first; stops after the first hit unless `all`.
std::vector<RaycastHit> Cast(const std::vector<Canvas*>& canvases, glm::vec2 point, bool all) {
  std::vector<RaycastHit> hits;
  std::vector<CanvasBatcher::Item> items;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    // Tested before Collect, so canvases away from the point cost no item gathering.
    if (!canvas->receivesEvents || !canvas->PixelRect().Contains(point)) continue;
    items.clear();
    CanvasBatcher::Collect(*canvas, items);
    for (auto i = items.rbegin(); i != items.rend(); ++i) {
      Graphic* g = i->graphic;
      if (!g->raycastTarget || !g->IsActiveAndEnabled()) continue;
      glm::vec2 local;
      // The point is tested in the item's own space, against its untransformed rectangle; an item
      // whose conversion fails is passed over.
      if (!RectTransform::ScreenToLocal(i->layout, point, local) || !i->layout.rect.Contains(local)) continue;
      hits.push_back({g, canvas});
      if (!all) return hits;
    }
  }
  return hits;
}
}  // namespace

std::vector<RaycastHit> UiSystem::RaycastAll(glm::vec2 point) const { return Cast(SortedCanvases(), point, true); }

RaycastHit UiSystem::Raycast(glm::vec2 point) const {
  std::vector<RaycastHit> hits = Cast(SortedCanvases(), point, false);
  return hits.empty() ? RaycastHit{} : hits.front();
}

void UiSystem::AddEventSystem(EventSystem* system) {
  for (const auto& e : eventSystems_)
    if (e.Get() == system) return;
  eventSystems_.emplace_back(system);
}

void UiSystem::RemoveEventSystem(EventSystem* system) {
  eventSystems_.erase(std::remove_if(eventSystems_.begin(), eventSystems_.end(),
                                     [system](const Ref<EventSystem>& e) { return !e.Get() || e.Get() == system; }),
                      eventSystems_.end());
}

EventSystem* UiSystem::CurrentEventSystem() const {
  // Registration order decides: a disabled earlier system yields to a later one and takes over
  // again once enabled.
  for (const auto& e : eventSystems_)
    if (EventSystem* s = e.Get(); s && s->IsActiveAndEnabled()) return s;
  return nullptr;
}

void UiSystem::SetTypingTarget(InputField* field, const InputField* leaving) {
  // When focus moves from A to B, B may set itself before A reports leaving; A's late call then
  // finds B as the target and changes nothing. A null field with no leaving field clears the
  // target unconditionally.
  if (field || !leaving || typingTarget_.Get() == leaving) typingTarget_.Reset(field);
}

void UiSystem::DispatchTyping() {
  InputField* field = typingTarget_.Get();
  if (field && input_ && field->IsFocused()) field->ProcessInput(*input_);
}

// Requests are counted, so two fields asking need two releases. A surplus release stays at 0, and
// the next request still gives 1.
void UiSystem::RequestTextInput(bool on) { textInputRequests_ = std::max(0, textInputRequests_ + (on ? 1 : -1)); }

}  // namespace engine
