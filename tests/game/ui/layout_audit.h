#pragma once

// Checks a laid-out interface from its rectangles, as a person would look at it: the parts of each
// screen (the blocks under its SafeArea that say or do something) stay apart and inside the safe
// area, texts fit their boxes, every button can be hit where it is drawn, the scores table holds
// its rows, and the names over the characters neither pile up nor leave the screen.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/gameplay/nickname_label.h"
#include "game/ui/scores_table.h"
#include "game/ui/scores_table_cell.h"

namespace game::test {

// Screen-space bounds of corners (screen pixels, y up).
inline engine::Rect BoundsOf(const std::array<glm::vec2, 4>& corners) {
  glm::vec2 lo = corners[0], hi = corners[0];
  for (const glm::vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

inline engine::Rect ScreenRectOf(const engine::RectTransform& rt) { return BoundsOf(rt.ScreenCorners()); }

inline engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
  if (a.width <= 0 && a.height <= 0) return b;
  const glm::vec2 lo = glm::min(a.Min(), b.Min()), hi = glm::max(a.Max(), b.Max());
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The overlap of two rectangles, in pixels on each axis (zero or less: apart).
inline glm::vec2 OverlapOf(const engine::Rect& a, const engine::Rect& b) {
  return glm::min(a.Max(), b.Max()) - glm::max(a.Min(), b.Min());
}

inline bool Inside(const engine::Rect& inner, const engine::Rect& outer, float tolerance) {
  return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
         inner.x + inner.width <= outer.x + outer.width + tolerance &&
         inner.y + inner.height <= outer.y + outer.height + tolerance;
}

inline std::string Describe(const engine::Rect& r) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
  return buffer;
}

inline std::string PathOf(const engine::GameObject* go) {
  std::string path;
  for (; go; go = go->Parent()) path = go->Name() + (path.empty() ? "" : "/" + path);
  return path;
}

// Whether a graphic shows: on, and not faded out (its own alpha and its parents' fades).
inline bool Shows(engine::Graphic& g) {
  return g.IsActiveAndEnabled() && g.DrawColor().a > 0.05f && g.GetRectTransform() != nullptr;
}

// Where the glyphs of a text are drawn, on the screen (empty when it draws nothing).
inline engine::Rect InkOf(engine::Text& text) {
  const engine::TextLayout& layout = text.CurrentLayout();
  const engine::RectTransform* rt = text.GetRectTransform();
  if (layout.lines.empty() || text.GetText().empty() || !rt) return {};
  float left = 1e30f, right = -1e30f;
  for (const engine::TextLayout::Line& line : layout.lines) {
    if (line.caretX.empty() || line.width <= 0) continue;
    const float lineLeft = *std::min_element(line.caretX.begin(), line.caretX.end());
    left = std::min(left, lineLeft);
    right = std::max(right, lineLeft + line.width);
  }
  if (left > right) return {};
  const float top = layout.lines.front().baseline + layout.ascent;
  const float bottom = layout.lines.back().baseline + layout.descent;
  const engine::RectTransform::Layout l = rt->ComputeLayout();
  auto at = [&](float x, float y) {
    const glm::vec4 p = l.toScreen * glm::vec4(x, y, 0, 1);
    return glm::vec2(p.x, p.y);
  };
  return BoundsOf({at(left, bottom), at(left, top), at(right, top), at(right, bottom)});
}

class LayoutAudit {
 public:
  explicit LayoutAudit(engine::Scene& scene) : scene_(scene), ui_(engine::UiSystem::Of(scene)) {
    safe_ = ui_.SafeArea();
  }

  const std::vector<std::string>& Problems() const { return problems_; }

  void Run() {
    std::vector<Block> blocks;
    std::vector<engine::Canvas*> canvases = ui_.SortedCanvases();
    // A popup dims what lies under it: only it and what is drawn above it count.
    std::size_t first = 0;
    for (std::size_t i = 0; i < canvases.size(); ++i)
      if (canvases[i]->SortingLayerName() == "Popups") first = i;
    for (std::size_t i = first; i < canvases.size(); ++i) CollectBlocks(*canvases[i], blocks);
    for (std::size_t a = 0; a < blocks.size(); ++a) {
      if (!Inside(blocks[a].rect, safe_, kTolerance))
        Problem("leaves the safe area " + Describe(safe_) + ": " + blocks[a].name + " " + Describe(blocks[a].rect));
      for (std::size_t b = a + 1; b < blocks.size(); ++b) {
        const glm::vec2 o = OverlapOf(blocks[a].rect, blocks[b].rect);
        if (o.x > kTolerance && o.y > kTolerance)
          Problem("overlap: " + blocks[a].name + " " + Describe(blocks[a].rect) + " and " + blocks[b].name + " " +
                  Describe(blocks[b].rect));
      }
    }
    for (std::size_t i = first; i < canvases.size(); ++i) {
      engine::Canvas* canvas = canvases[i];
      if (!canvas->IsActiveAndEnabled()) continue;
      CheckTexts(*canvas);
      if (canvas->receivesEvents) CheckButtons(*canvas);
      CheckScoresTables(*canvas);
      CheckLabels(*canvas);
    }
  }

 private:
  static constexpr float kTolerance = 1.5f;  // pixels: rounding, not design

  struct Block {
    std::string name;
    engine::Rect rect;
  };

  void Problem(std::string what) {
    if (std::find(problems_.begin(), problems_.end(), what) == problems_.end()) problems_.push_back(std::move(what));
  }

  // The parts of a screen: what its SafeArea holds that shows a text or can be pressed. Pure
  // decoration (rays, shades) may lie under anything.
  void CollectBlocks(engine::Canvas& canvas, std::vector<Block>& out) {
    engine::GameObject* root = canvas.GetGameObject();
    if (!canvas.IsActiveAndEnabled() || !canvas.IsRootCanvas()) return;
    engine::GameObject* area = nullptr;
    for (std::size_t i = 0; i < root->ChildCount(); ++i)
      if (root->GetChild(i)->Name() == "SafeArea") area = root->GetChild(i);
    if (!area || !area->ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < area->ChildCount(); ++i) {
      engine::GameObject* part = area->GetChild(i);
      const auto* rt = part->GetComponent<engine::RectTransform>();
      if (!part->ActiveInHierarchy() || !rt) continue;
      engine::Rect rect;
      bool meaningful = false;
      std::vector<engine::Text*> texts;
      part->GetComponentsInChildren(texts);
      for (engine::Text* t : texts)
        if (Shows(*t) && !t->GetText().empty()) {
          meaningful = true;
          rect = Union(rect, InkOf(*t));
        }
      std::vector<engine::Selectable*> controls;
      part->GetComponentsInChildren(controls);
      for (engine::Selectable* s : controls)
        if (s->IsActiveAndEnabled()) {
          meaningful = true;
          rect = Union(rect, ScreenRectOf(*s->GetComponent<engine::RectTransform>()));
        }
      if (!meaningful) continue;
      rect = Union(rect, ScreenRectOf(*rt));
      out.push_back({root->Name() + "/" + part->Name(), rect});
    }
  }

  void CheckTexts(engine::Canvas& canvas) {
    if (!canvas.IsRootCanvas()) return;
    std::vector<engine::Text*> texts;
    canvas.GetGameObject()->GetComponentsInChildren(texts);
    for (engine::Text* t : texts) {
      if (!Shows(*t) || t->GetText().empty()) continue;
      const engine::TextLayout& layout = t->CurrentLayout();
      const engine::Rect box = t->GetRectTransform()->GetRect();
      float widest = 0;
      for (const auto& line : layout.lines) widest = std::max(widest, line.width);
      const float height = layout.lines.empty() ? 0
                                                : layout.lines.front().baseline - layout.lines.back().baseline +
                                                      layout.ascent - layout.descent;
      const float unit = 1.0f / std::max(canvas.ScaleFactor(), 1e-6f);
      const std::string name = PathOf(t->GetGameObject()) + " \"" + t->GetText() + "\"";
      if (widest > box.width + kTolerance * unit)
        Problem("text wider than its box: " + name + " " + std::to_string(static_cast<int>(widest)) + " in " +
                std::to_string(static_cast<int>(box.width)));
      if (height > box.height + kTolerance * unit)
        Problem("text taller than its box: " + name + " " + std::to_string(static_cast<int>(height)) + " in " +
                std::to_string(static_cast<int>(box.height)));
      const engine::Rect ink = InkOf(*t);
      if (ink.width > 0 && !Inside(ink, ui_.ScreenRect(), kTolerance))
        Problem("text cut by the screen's edge: " + name + " " + Describe(ink));
      if (ink.width > 0) CheckNeighbours(*t, ink, name);
    }
  }

  // A text does not run over what stands beside it in its parent: an icon, or another text (a copy
  // of itself drawn under it for depth aside; faint highlights and backgrounds may lie under it, and
  // a text fading out, such as a name over a character that gives way to another, is faint too).
  void CheckNeighbours(engine::Text& text, const engine::Rect& ink, const std::string& name) {
    if (text.DrawColor().a < 0.5f) return;
    const engine::GameObject* self = text.GetGameObject();
    const engine::GameObject* parent = self->Parent();
    const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!parentRect) return;
    const engine::Rect area = ScreenRectOf(*parentRect);
    for (std::size_t i = 0; i < parent->ChildCount(); ++i) {
      const engine::GameObject* other = parent->GetChild(i);
      if (other == self || !other->ActiveInHierarchy()) continue;
      engine::Rect rect;
      if (auto* t = other->GetComponent<engine::Text>(); t && Shows(*t) && !t->GetText().empty()) {
        if (t->DrawColor().a < 0.5f) continue;
        if (t->GetText() == text.GetText()) continue;
        rect = InkOf(*t);
      } else if (auto* g = other->GetComponent<engine::Graphic>(); g && Shows(*g) && g->DrawColor().a >= 0.5f) {
        rect = ScreenRectOf(*other->GetComponent<engine::RectTransform>());
        if (rect.width * rect.height > 0.5f * area.width * area.height) continue;  // a background
      } else {
        continue;
      }
      const glm::vec2 o = OverlapOf(ink, rect);
      if (o.x > kTolerance && o.y > kTolerance)
        Problem("text runs over " + other->Name() + ": " + name + " " + Describe(ink) + " and " + Describe(rect));
    }
  }

  // Pressed at its middle, a control gets the press, and it is big enough for a finger.
  void CheckButtons(engine::Canvas& canvas) {
    std::vector<engine::Selectable*> controls;
    canvas.GetGameObject()->GetComponentsInChildren(controls);
    for (engine::Selectable* s : controls) {
      if (!s->IsActiveAndEnabled() || !s->IsInteractable()) continue;
      const engine::Rect r = ScreenRectOf(*s->GetComponent<engine::RectTransform>());
      const std::string name = PathOf(s->GetGameObject());
      const engine::RaycastHit hit = ui_.Raycast(r.Center());
      bool reaches = false;
      for (engine::GameObject* g = hit.graphic ? hit.graphic->GetGameObject() : nullptr; g; g = g->Parent())
        reaches = reaches || g == s->GetGameObject();
      if (!reaches)
        Problem("cannot be tapped: " + name + " (its middle hits " +
                (hit.graphic ? PathOf(hit.graphic->GetGameObject()) : std::string("nothing")) + ")");
      if (std::min(r.width, r.height) < 20) Problem("too small to tap: " + name + " " + Describe(r));
      if (!Inside(r, safe_, kTolerance)) Problem("control outside the safe area: " + name + " " + Describe(r));
    }
  }

  void CheckScoresTables(engine::Canvas& canvas) {
    std::vector<ScoresTable*> tables;
    canvas.GetGameObject()->GetComponentsInChildren(tables);
    for (ScoresTable* table : tables) {
      if (!table->IsActiveAndEnabled()) continue;
      const engine::Rect panel = ScreenRectOf(*table->GetComponent<engine::RectTransform>());
      for (const auto& cell : table->Cells())
        if (ScoresTableCell* row = cell.Get())
          if (row->GetGameObject()->ActiveInHierarchy() &&
              !Inside(ScreenRectOf(*row->GetComponent<engine::RectTransform>()), panel, kTolerance))
            Problem("a row of the scores table leaves its panel: " + PathOf(row->GetGameObject()));
    }
  }

  // The names over the characters: on the screen, and apart where they show.
  void CheckLabels(engine::Canvas& canvas) {
    if (!canvas.IsRootCanvas()) return;
    std::vector<NicknameLabel*> labels;
    canvas.GetGameObject()->GetComponentsInChildren(labels);
    std::vector<std::pair<std::string, engine::Rect>> shown;
    for (NicknameLabel* label : labels) {
      engine::Text* t = label->nicknameText.Get();
      if (!t || !t->IsActiveAndEnabled() || t->DrawColor().a < 0.5f || t->GetText().empty()) continue;
      const engine::Rect ink = InkOf(*t);
      if (ink.width <= 0) continue;
      const std::string name = "label \"" + t->GetText() + "\"";
      if (!Inside(ink, safe_, kTolerance)) Problem("cut by the screen's edge: " + name + " " + Describe(ink));
      for (const auto& [other, rect] : shown) {
        const glm::vec2 o = OverlapOf(ink, rect);
        if (o.x > kTolerance && o.y > kTolerance) Problem("labels on each other: " + name + " and " + other);
      }
      shown.emplace_back(name, ink);
    }
  }

  engine::Scene& scene_;
  engine::UiSystem& ui_;
  engine::Rect safe_;
  std::vector<std::string> problems_;
};

}  // namespace game::test
