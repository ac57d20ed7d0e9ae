/*
 * Builds a notice band at the top of the screen and sizes it to the lines it is given. Of finds
 * the overlay by object name or creates the canvas, band and label, and hands the band and label
 * to the component, which SetLines needs before it can show anything. SetLines estimates the
 * wrapped rows to set the band's height, while Update keeps the canvas on the last sorting layer.
 */
#include "engine/ui/notice_overlay.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

constexpr float kMargin = 24;
// About the width of a glyph of the font, as a share of its size: enough to guess the rows a long
// line wraps into.
constexpr float kGlyphWidth = 0.55f;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace

NoticeOverlay& NoticeOverlay::Of(Scene& scene) {
  // An object of this name without the component does not count, and a new overlay is built.
  if (GameObject* shown = scene.Find(ObjectName))
    if (auto* overlay = shown->GetComponent<NoticeOverlay>()) return *overlay;
  GameObject* root = scene.CreateGameObject(ObjectName);
  scene.DontDestroyOnLoad(root);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->receivesEvents = false;
  // Order within a sorting layer only; Update takes care of the layer itself.
  canvas->sortingOrder = std::numeric_limits<std::int32_t>::max();

  GameObject* band = scene.CreateGameObject("Band", root->GetTransform());
  auto* bandRect = band->AddComponent<RectTransform>();
  // Stretched along the top edge with the pivot at the top, so a larger sizeDelta.y makes the band
  // grow downwards.
  bandRect->anchorMin = {0, 1};
  bandRect->anchorMax = {1, 1};
  bandRect->pivot = {0.5f, 1};
  auto* image = band->AddComponent<UiImage>();
  image->color = Color(0.45f, 0.04f, 0.06f, 0.88f);
  image->raycastTarget = false;

  GameObject* label = scene.CreateGameObject("Text", band->GetTransform());
  auto* labelRect = label->AddComponent<RectTransform>();
  labelRect->anchorMin = {0, 0};
  labelRect->anchorMax = {1, 1};
  // On a stretched rectangle a negative sizeDelta is an inset: 48 less in each direction leaves a
  // margin of 24 on every side.
  labelRect->sizeDelta = {-2 * kMargin, -2 * kMargin};
  auto* text = label->AddComponent<Text>();
  text->fontSize = FontSize;
  text->color = Color::White();

  auto* overlay = root->AddComponent<NoticeOverlay>();
  overlay->band_.Reset(bandRect);
  overlay->text_.Reset(text);
  // Hides the band until there is something to say.
  overlay->SetLines({});
  return *overlay;
}

void NoticeOverlay::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  RectTransform* band = band_.Get();
  Text* text = text_.Get();
  if (!band || !text) return;
  band->GetGameObject()->SetActive(!lines_.empty());
  text->SetText(Joined(lines_));
  const auto* canvas = GetComponent<Canvas>();
  // Without a canvas the reference width of 1080 is used, leaving 1032 for text.
  const float width = (canvas ? canvas->RootSize().x : 1080) - 2 * kMargin;
  int rows = 0;
  // A line of 100 bytes is taken as 100 * 30 * 0.55 = 1650 wide, which at 1032 makes 2 rows, and
  // the band becomes 2 * 37.5 + 48 = 123 high. An empty line still counts as one row. The lower
  // bound on the width keeps the division sound when the canvas is tiny or has no size.
  for (const std::string& line : lines_)
    rows += std::max(1, static_cast<int>(std::ceil(static_cast<float>(line.size()) * FontSize * kGlyphWidth /
                                                   std::max(width, FontSize))));
  band->sizeDelta = {0, static_cast<float>(rows) * FontSize * 1.25f + 2 * kMargin};
}

std::string NoticeOverlay::ShownText() const {
  const Text* text = text_.Get();
  return text && !lines_.empty() ? text->GetText() : std::string();
}

void NoticeOverlay::Update() {
  // Above every sorting layer the game names, also those named after it was made.
  if (auto* canvas = GetComponent<Canvas>()) {
    // SortingLayers can gain names at run time, so the last one is read anew each frame, and the
    // canvas is written to only when it differs.
    const std::string& top = UiSystem::Of(*GetScene()).SortingLayers().back();
    if (canvas->sortingLayerName != top) canvas->sortingLayerName = top;
  }
}

}  // namespace engine
