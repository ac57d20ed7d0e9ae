#include "game/ui/nickname_labels_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/serialize/type_builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/nickname_label.h"

namespace game {

void NicknameLabelsLayout::Describe(engine::TypeBuilder<NicknameLabelsLayout>& t) {
  t.Field("fadeDuration", &NicknameLabelsLayout::fadeDuration).Range(0, 10, 0.01);
  t.Field("spacing", &NicknameLabelsLayout::spacing).Range(0, 500, 1);
}

namespace {

// The label's glyphs on the screen with the label at `at` (its anchored position): min and max.
glm::vec4 InkAt(engine::Text& text, const engine::RectTransform& rt, glm::vec2 at, float scale) {
  const engine::TextLayout& layout = text.CurrentLayout();
  float left = 0, right = 0;
  bool any = false;
  for (const engine::TextLayout::Line& line : layout.lines) {
    if (line.width <= 0) continue;
    left = any ? std::min(left, line.left) : line.left;
    right = any ? std::max(right, line.left + line.width) : line.left + line.width;
    any = true;
  }
  if (!any || layout.lines.empty()) return glm::vec4(0);
  const float top = layout.lines.front().baseline + layout.ascent;
  const float bottom = layout.lines.back().baseline + layout.descent;
  // The label hangs from the overlay's bottom-left corner, one unit per 1/scale pixels.
  const glm::vec2 origin = at + glm::vec2(rt.GetTransform()->LocalPosition());
  return glm::vec4(origin.x + left, origin.y + bottom, origin.x + right, origin.y + top) * scale;
}

// The least move that brings [lo, hi] of moves to include 0; the low end when none can.
float Into(float lo, float hi) { return lo > hi ? lo : std::clamp(0.0f, lo, hi); }

bool Apart(const glm::vec4& a, const glm::vec4& b, float gap) {
  return a.z + gap <= b.x || b.z + gap <= a.x || a.w + gap <= b.y || b.w + gap <= a.y;
}

}  // namespace

void NicknameLabelsLayout::LateUpdate() {
  engine::Scene* scene = GetScene();
  const engine::Canvas* canvas = GetComponent<engine::Canvas>();
  if (!scene || !canvas) return;
  const float scale = canvas->ScaleFactor();
  const engine::UiSystem& ui = engine::UiSystem::Of(*scene);
  const engine::Rect screen = ui.ScreenRect(), safe = ui.SafeArea();
  const float dt = scene->GetTime().UnscaledDeltaTime();
  const float step = fadeDuration > 0 ? dt / fadeDuration : 1.0f;

  // The labels now under the overlay; those gone are forgotten.
  std::erase_if(placed_, [](const Placed& p) { return !p.label; });
  const engine::GameObject* go = GetGameObject();
  for (std::size_t i = 0; i < go->ChildCount(); ++i) {
    auto* label = go->GetChild(i)->GetComponent<NicknameLabel>();
    if (!label || !label->GetGameObject()->ActiveInHierarchy() || !label->nicknameText) continue;
    if (std::none_of(placed_.begin(), placed_.end(), [&](const Placed& p) { return p.label.Get() == label; }))
      placed_.push_back({engine::Ref<NicknameLabel>(label)});
  }

  // The player's first, then from the bottom of the screen up: the nearer a character, the more
  // its name counts.
  order_.clear();
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    Placed& p = placed_[i];
    auto* rt = p.label->GetComponent<engine::RectTransform>();
    if (!rt) continue;
    // A character moves its label every frame; one that did not keeps where it was.
    if (rt->anchoredPosition != p.set) p.raw = rt->anchoredPosition;
    order_.push_back(i);
  }
  std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
    if (placed_[a].label->isOwn != placed_[b].label->isOwn) return placed_[a].label->isOwn;
    return placed_[a].raw.y < placed_[b].raw.y;
  });

  taken_.clear();
  const float gap = spacing * scale;
  for (std::size_t i : order_) {
    Placed& p = placed_[i];
    engine::Text& text = *p.label->nicknameText;
    auto* rt = p.label->GetComponent<engine::RectTransform>();
    if (p.alpha < 0) p.alpha = text.color.a;
    const glm::vec4 ink = InkAt(text, *rt, p.raw, scale);
    const glm::vec2 anchor = p.raw * scale;
    bool show = screen.Contains(anchor) && ink.z > ink.x;
    glm::vec2 shift(0);
    if (show) {
      // Into the safe area first.
      shift.x = Into(safe.x - ink.x, safe.x + safe.width - ink.z);
      shift.y = Into(safe.y - ink.y, safe.y + safe.height - ink.w);
      if (!p.label->isOwn) {
        // Then up, down, or not at all.
        const float h = ink.w - ink.y + gap;
        const float tries[] = {0.0f, h, -h};
        bool found = false;
        for (float dy : tries) {
          const glm::vec2 s(shift.x, shift.y + dy);
          const glm::vec4 r = ink + glm::vec4(s, s);
          if (r.y < safe.y - 0.5f || r.w > safe.y + safe.height + 0.5f) continue;
          if (std::all_of(taken_.begin(), taken_.end(), [&](const glm::vec4& t) { return Apart(r, t, gap); })) {
            shift = s;
            found = true;
            break;
          }
        }
        show = found;
      }
    }
    if (show) taken_.push_back(ink + glm::vec4(shift, shift));
    // A faded label keeps its place until it shows again.
    p.shown = std::clamp(p.shown + (show ? step : -step), 0.0f, 1.0f);
    if (p.label->isOwn) p.shown = 1;
    p.set = show ? p.raw + shift / scale : p.raw;
    rt->anchoredPosition = p.set;
    text.color.a = p.alpha * p.shown;
    engine::Transform* t = rt->GetTransform();
    if (p.label->isOwn && t->GetSiblingIndex() + 1 != static_cast<int>(go->ChildCount())) t->SetAsLastSibling();
  }
}

}  // namespace game
