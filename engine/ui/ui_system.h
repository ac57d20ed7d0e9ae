#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/ui/screen_metrics.h"

namespace engine {

class Canvas;
class EventSystem;
class FontLibrary;
class GameObject;
class GlyphAtlas;
class Graphic;
class Input;
class InputField;

// Where a canvas draws among the others: by sorting layer, then by its full 32-bit order, then by
// when it was enabled (earlier below). Compared as plain integers: nothing is packed or subtracted,
// so orders near the 32-bit limits sort right.
struct CanvasSortKey {
  int layer = 0;
  std::int32_t order = 0;
  std::uint64_t sequence = 0;
  friend constexpr auto operator<=>(const CanvasSortKey&, const CanvasSortKey&) = default;
};

struct RaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas that draws it
};

// The UI of one scene: the screen it lays out on, the input it reads, the sorting layers, the live
// canvases and event systems, and the fonts and glyph atlas that text draws from.
class UiSystem final : public SceneService {
 public:
  explicit UiSystem(Scene& scene);
  ~UiSystem() override;

  // The scene's UI, made on first use.
  static UiSystem& Of(Scene& scene);

  // The platform's screen (size, safe area, density) unless a test has set one.
  ScreenMetrics Screen() const;
  void SetScreen(const ScreenMetrics& screen);
  void ClearScreenOverride() { override_.reset(); }
  // Pixels; the whole screen when the platform reports no safe area.
  Rect SafeArea() const;
  Rect ScreenRect() const;
  // Density-independent pixels: 160 dpi is one pixel per dp, also when the density is unknown.
  float PixelsPerDp() const;

  // The input that event systems and text fields read; none: no events at all.
  const Input* GetInput() const { return input_; }
  void SetInput(Input* input) { input_ = input; }
  // The same, for the text field being edited, which takes the keys it answers.
  Input* TypingInput() const { return input_; }
  // The text field being edited hands itself over (and back, naming itself, when it stops).
  void SetTypingTarget(InputField* field, const InputField* leaving = nullptr);
  // This frame's typing to the field being edited, before anything else reads the keys (the
  // application calls it right after the platform's events).
  void DispatchTyping();

  // Sorting layer names from back to front. "Default" is put first when missing.
  void SetSortingLayers(std::vector<std::string> names);
  const std::vector<std::string>& SortingLayers() const { return layers_; }
  // Index of a layer; an unknown name is "Default" (and logged once).
  int SortingLayerIndex(std::string_view name) const;
  CanvasSortKey SortKeyOf(const Canvas& canvas) const;

  // Canvases register while enabled; those that sort themselves (root canvases and nested ones
  // with their own sorting), back to front.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  std::vector<Canvas*> SortedCanvases() const;
  // The same into `out` (replaced), allocating nothing once the lists have grown.
  void SortedCanvases(std::vector<Canvas*>& out) const;

  // Graphics under a screen point that take raycasts, topmost first, on canvases that receive
  // events.
  std::vector<RaycastHit> RaycastAll(glm::vec2 screenPoint) const;
  RaycastHit Raycast(glm::vec2 screenPoint) const;

  void AddEventSystem(EventSystem* system);
  void RemoveEventSystem(EventSystem* system);
  // The event system that processes input: the first enabled one.
  EventSystem* CurrentEventSystem() const;

  // While a text field is being edited the platform should show its keyboard and send text.
  bool WantsTextInput() const { return textInputRequests_ > 0; }
  void RequestTextInput(bool on);

  FontLibrary& Fonts() { return *fonts_; }
  GlyphAtlas& Atlas() { return *atlas_; }

  Scene& GetScene() { return scene_; }

 private:
  struct CanvasEntry {
    Ref<Canvas> canvas;
    std::uint64_t sequence;
  };

  Scene& scene_;
  std::optional<ScreenMetrics> override_;
  Input* input_ = nullptr;
  Ref<InputField> typingTarget_;
  std::vector<std::string> layers_{"Default"};
  mutable std::vector<std::string> unknownLayersLogged_;
  std::vector<CanvasEntry> canvases_;
  mutable std::vector<std::pair<CanvasSortKey, Canvas*>> sortScratch_;
  std::uint64_t nextSequence_ = 1;
  std::vector<Ref<EventSystem>> eventSystems_;
  int textInputRequests_ = 0;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<GlyphAtlas> atlas_;
};

}  // namespace engine
