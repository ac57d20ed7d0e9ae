/*
 * Draws an HSV colour control and turns presses and drags on it into colours. The hue, saturation
 * and value shown are kept beside currentColor, because a grey or black colour cannot tell them by
 * itself. SyncFromColor derives them from the colour, while PickAt goes the other way, from
 * pointer position to HSV to colour, and raises OnColorChanged. Drawing and hit testing share
 * SquareRect and HueRect, so what is seen is what can be pressed.
 */
#include "engine/ui/color_picker.h"

#include <algorithm>
#include <cmath>

#include "engine/serialize/type_builder.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_system.h"

namespace engine {

void ColorPicker::Describe(TypeBuilder<ColorPicker>& t) {
  t.Base<Graphic>();
  t.Field("currentColor", &ColorPicker::currentColor);
  t.Field("hueBarHeight", &ColorPicker::hueBarHeight);
  t.Field("gap", &ColorPicker::gap);
}

Color ColorPicker::FromHsv(float h, float s, float v, float a) {
  // Wraps hue, so 1 gives the same red as 0, and -0.25 becomes 0.75.
  h = h - std::floor(h);
  const float k = h * 6;
  // A tiny negative hue can round to exactly 1 in the wrap above, making k 6; the remainder brings
  // it back to sector 0.
  const int sector = static_cast<int>(k) % 6;
  const float f = k - std::floor(k);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, a};
    case 1:
      return {q, v, p, a};
    case 2:
      return {p, v, t, a};
    case 3:
      return {p, q, v, a};
    case 4:
      return {t, p, v, a};
    default:
      return {v, p, q, a};
  }
}

// The inverse of FromHsv: (0.5, 1, 0) has green as its maximum and d = 1, so h = (-0.5 + 2) / 6 =
// 0.25. Greys report hue 0, and black saturation 0 as well.
void ColorPicker::ToHsv(const Color& c, float& h, float& s, float& v) {
  const float mx = std::max({c.r, c.g, c.b});
  const float mn = std::min({c.r, c.g, c.b});
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    h = 0;
    return;
  }
  if (mx == c.r) {
    h = (c.g - c.b) / d / 6;
  } else if (mx == c.g) {
    h = ((c.b - c.r) / d + 2) / 6;
  } else {
    h = ((c.r - c.g) / d + 4) / 6;
  }
  // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.083, which becomes 0.917.
  if (h < 0) h += 1;
}

void ColorPicker::SyncFromColor() {
  float h, s, v;
  ToHsv(currentColor, h, s, v);
  // Grey and black have no hue (and black no saturation): keep the ones shown.
  if (s > 0 && v > 0) hue_ = h;
  if (v > 0) saturation_ = s;
  value_ = v;
  synced_ = true;
}

void ColorPicker::Awake() { SyncFromColor(); }

void ColorPicker::SetColor(const Color& c) {
  currentColor = c;
  SyncFromColor();
}

Rect ColorPicker::HueRect() const {
  const RectTransform* rt = GetRectTransform();
  const Rect r = rt ? rt->GetRect() : Rect();
  return Rect(r.x, r.y, r.width, r.height * std::clamp(hueBarHeight, 0.0f, 1.0f));
}

// Starts above the bar and the gap. With the default sizes and a height of 200, the bar takes the
// lowest 32, the gap 8 and the square the upper 160.
Rect ColorPicker::SquareRect() const {
  const RectTransform* rt = GetRectTransform();
  const Rect r = rt ? rt->GetRect() : Rect();
  const float bottom = r.height * std::clamp(hueBarHeight + gap, 0.0f, 1.0f);
  return Rect(r.x, r.y + bottom, r.width, r.height - bottom);
}

// Uses the area chosen at the press, not the one under the pointer. A drag that leaves its area
// therefore goes on picking, clamped to the edge.
void ColorPicker::PickAt(glm::vec2 screen) {
  const RectTransform* rt = GetRectTransform();
  glm::vec2 local;
  if (!rt || !rt->ScreenPointToLocal(screen, local)) return;
  if (dragging_ == Area::Square) {
    const glm::vec2 n = glm::clamp(SquareRect().Normalize(local), glm::vec2(0), glm::vec2(1));
    saturation_ = n.x;
    value_ = n.y;
  } else if (dragging_ == Area::Hue) {
    hue_ = std::clamp(HueRect().Normalize(local).x, 0.0f, 1.0f);
  } else {
    return;
  }
  const Color picked = FromHsv(hue_, saturation_, value_, currentColor.a);
  // Dragging the hue while the colour is grey moves hue_ but not the colour, so nothing is raised;
  // the marker still moves, as hue_ is a mesh input.
  if (picked == currentColor) return;
  currentColor = picked;
  OnColorChanged.Raise(currentColor);
}

void ColorPicker::OnPointerDown(PointerEventData& data) {
  const RectTransform* rt = GetRectTransform();
  glm::vec2 local;
  // Cleared first, so a press in the gap picks nothing and neither do the drags that follow it.
  dragging_ = Area::None;
  if (!rt || !rt->ScreenPointToLocal(data.position, local)) return;
  if (SquareRect().Contains(local)) {
    dragging_ = Area::Square;
  } else if (HueRect().Contains(local)) {
    dragging_ = Area::Hue;
  }
  PickAt(data.position);
}

// Without the threshold the event system starts the drag at the pointer's next move, so small
// adjustments count too.
void ColorPicker::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void ColorPicker::OnDrag(PointerEventData& data) { PickAt(data.position); }

void ColorPicker::PopulateMesh(UiMeshBuilder& mb, const GraphicContext& ctx) {
  // Covers a mesh requested before Awake has run.
  if (!synced_) SyncFromColor();
  const float alpha = DrawColor().a;
  const glm::vec2 uv = ctx.ui ? ctx.ui->Atlas().WhiteUv() : glm::vec2(0);
  mb.SetTexture(nullptr);
  const Rect square = SquareRect();
  const Rect bar = HueRect();

  // The square: value up, saturation across; a grid so that the colours between vertices stay
  // close to the exact blend.
  constexpr int kCells = 8;
  std::uint32_t grid[kCells + 1][kCells + 1];
  for (int j = 0; j <= kCells; ++j) {
    for (int i = 0; i <= kCells; ++i) {
      const glm::vec2 n(static_cast<float>(i) / kCells, static_cast<float>(j) / kCells);
      // Neighbouring cells share these vertices by index: 81 vertices serve 128 triangles.
      grid[j][i] = mb.AddVertex(square.PointAt(n), uv, FromHsv(hue_, n.x, n.y, alpha));
    }
  }
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      mb.AddTriangle(grid[j][i], grid[j + 1][i], grid[j + 1][i + 1]);
      mb.AddTriangle(grid[j][i], grid[j + 1][i + 1], grid[j][i + 1]);
    }
  }
  // The hue bar: six linear segments are exact.
  for (int s = 0; s < 6; ++s) {
    const float h0 = s / 6.0f, h1 = (s + 1) / 6.0f;
    const glm::vec2 p0 = bar.PointAt({h0, 0}), p1 = bar.PointAt({h1, 1});
    const Color c0 = FromHsv(h0, 1, 1, alpha), c1 = FromHsv(h1, 1, 1, alpha);
    const std::uint32_t a = mb.AddVertex(p0, uv, c0);
    const std::uint32_t b = mb.AddVertex({p0.x, p1.y}, uv, c0);
    const std::uint32_t c = mb.AddVertex(p1, uv, c1);
    const std::uint32_t d = mb.AddVertex({p1.x, p0.y}, uv, c1);
    mb.AddTriangle(a, b, c);
    mb.AddTriangle(a, c, d);
  }
  // Markers: a ring-like square on the picked point, a bar on the hue.
  auto frame = [&](glm::vec2 centre, glm::vec2 half, float t, const Color& c) {
    mb.AddRect(centre - half, {centre.x + half.x, centre.y - half.y + t}, uv, uv, c);
    mb.AddRect({centre.x - half.x, centre.y + half.y - t}, centre + half, uv, uv, c);
    mb.AddRect({centre.x - half.x, centre.y - half.y}, {centre.x - half.x + t, centre.y + half.y}, uv, uv, c);
    mb.AddRect({centre.x + half.x - t, centre.y - half.y}, centre + half, uv, uv, c);
  };
  // Half the marker's side: 5% of the square's shorter side but at least 6, so 10 for a side of
  // 200.
  const float marker = std::max(6.0f, std::min(square.width, square.height) * 0.05f);
  // Black on bright, pale colours and white elsewhere, to keep the marker visible.
  const Color ink = value_ > 0.5f && saturation_ < 0.5f ? Color(0, 0, 0, alpha) : Color(1, 1, 1, alpha);
  frame(square.PointAt({saturation_, value_}), glm::vec2(marker), marker * 0.35f, ink);
  const glm::vec2 hueAt = bar.PointAt({hue_, 0.5f});
  frame(hueAt, {marker * 0.5f, bar.height * 0.5f + marker * 0.3f}, marker * 0.3f, Color(1, 1, 1, alpha));
}

// Whatever PopulateMesh draws from has to be added, or a cached mesh would stay stale. The HSV
// values are listed besides the colour because they can change while it does not.
bool ColorPicker::DescribeMeshInputs(MeshInputs& out) const {
  DescribeColors(out);
  out.Add(currentColor);
  out.Add(hueBarHeight);
  out.Add(gap);
  out.Add(hue_);
  out.Add(saturation_);
  out.Add(value_);
  return true;
}

}  // namespace engine
